/*
 * Works out how many pages of each memory type to record for the next start and stores the table
 * in a variable. UpdateMemoryTypeInformation gathers present use into an array indexed by type,
 * fetches the previous table, and passes each pair through NextMemoryTypePages. The previous table
 * decides which types are recorded: a type in use but not listed there is not added. The variable
 * is written only if it could not be read or a count changed.
 */
#include "portico/bootlib/memory_type_information.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "portico/bootlib/hob_list.h"

namespace {

constexpr UINT32 MEMORY_TYPE_INFORMATION_ATTRIBUTES = 0x3;  // non-volatile, boot service
// The types a platform keeps stable when it has no table of its own.
constexpr UINT32 DEFAULT_TYPES[] = {EfiACPIMemoryNVS,       EfiACPIReclaimMemory,   EfiReservedMemoryType,
                                    EfiRuntimeServicesCode, EfiRuntimeServicesData, EfiBootServicesCode,
                                    EfiBootServicesData,    EfiLoaderCode,          EfiLoaderData};
// Each type appears at most once in a TABLE, so this many entries always suffice; arrays that also
// hold the end entry need one more.
constexpr UINTN MAX_TYPES = EfiMaxMemoryType;

struct TABLE {
  MEMORY_TYPE_PAGES Entries[MAX_TYPES];
  UINTN Count;
};

// A table read from bytes up to its end entry, keeping only real types, each once.
TABLE ReadTable(const UINT8* Bytes, UINTN Size) {
  // Stops at the end entry, at a partial last entry or when the table is full. For a repeated type
  // the first entry wins.
  TABLE Table = {};
  for (UINTN At = 0; At + sizeof(MEMORY_TYPE_PAGES) <= Size && Table.Count < MAX_TYPES; At += sizeof(MEMORY_TYPE_PAGES)) {
    MEMORY_TYPE_PAGES Entry;
    // Copied out because the source bytes need not be aligned for the structure.
    CopyMem(&Entry, Bytes + At, sizeof(Entry));
    if (Entry.Type >= EfiMaxMemoryType) break;
    bool Seen = false;
    for (UINTN I = 0; I < Table.Count; ++I) Seen = Seen || Table.Entries[I].Type == Entry.Type;
    if (!Seen) Table.Entries[Table.Count++] = Entry;
  }
  return Table;
}

const UINT8* ConfigurationTable(const EFI_GUID& Guid) {
  for (UINTN I = 0; I < gST->NumberOfTableEntries; ++I) {
    if (CompareMem(&gST->ConfigurationTable[I].VendorGuid, &Guid, sizeof(EFI_GUID)) == 0) {
      return static_cast<const UINT8*>(gST->ConfigurationTable[I].VendorTable);
    }
  }
  return nullptr;
}

// The pages of each type the memory map shows in use.
bool MemoryMapPages(UINT64* Pages) {
  UINTN Size = 0;
  UINTN Key = 0;
  UINTN DescriptorSize = 0;
  UINT32 Version = 0;
  for (int Attempt = 0; Attempt < 4; ++Attempt) {
    // With no buffer this call is expected to fail with EFI_BUFFER_TOO_SMALL and report the size
    // needed; another status means the map cannot be had.
    EFI_STATUS Status = gBS->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version);
    if (Status != EFI_BUFFER_TOO_SMALL) return false;
    // Room for the descriptors the allocation itself may add.
    Size += 4 * (DescriptorSize == 0 ? sizeof(EFI_MEMORY_DESCRIPTOR) : DescriptorSize);
    POOL_PTR<UINT8> Map(static_cast<UINT8*>(AllocatePool(Size)));
    if (!Map) return false;
    Status = gBS->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.Get()), &Key, &DescriptorSize,
                               &Version);
    if (Status == EFI_BUFFER_TOO_SMALL) continue;
    if (EFI_ERROR(Status) || DescriptorSize < sizeof(EFI_MEMORY_DESCRIPTOR)) return false;
    // Steps by the firmware's DescriptorSize, not by sizeof: UEFI lets descriptors be longer than
    // the structure known here, and a wrong step would misread each one after the first.
    for (UINTN At = 0; At + DescriptorSize <= Size; At += DescriptorSize) {
      EFI_MEMORY_DESCRIPTOR Descriptor;
      CopyMem(&Descriptor, Map.Get() + At, sizeof(Descriptor));
      // A type can own many ranges, so the counts add up, and Pages must arrive zeroed. Types
      // outside the array's range are left out.
      if (Descriptor.Type < EfiMaxMemoryType) Pages[Descriptor.Type] += Descriptor.NumberOfPages;
    }
    return true;
  }
  return false;
}

bool CurrentPages(UINT64* Pages) {
  if (const UINT8* Platform = ConfigurationTable(MEMORY_TYPE_INFORMATION_GUID)) {
    // The table comes without a length, so the read is bounded by the largest valid one: every
    // type once plus the end entry.
    const TABLE Table = ReadTable(Platform, MAX_TYPES * sizeof(MEMORY_TYPE_PAGES) + sizeof(MEMORY_TYPE_PAGES));
    for (UINTN I = 0; I < Table.Count; ++I) Pages[Table.Entries[I].Type] = Table.Entries[I].NumberOfPages;
    return true;
  }
  return MemoryMapPages(Pages);
}

struct PREVIOUS {
  TABLE Table;
  bool VariableExists;
};

PREVIOUS PreviousTable() {
  PREVIOUS Previous = {};
  MEMORY_TYPE_PAGES Stored[MAX_TYPES + 1];
  UINTN Size = sizeof(Stored);
  // A variable too large for Stored also counts as missing, which makes the caller write a fresh
  // one.
  Previous.VariableExists = !EFI_ERROR(
      gRT->GetVariable(u"MemoryTypeInformation", &MEMORY_TYPE_INFORMATION_GUID, nullptr, &Size, Stored));
  UINTN HobSize = 0;
  // The hand-off block wins over the variable, but VariableExists still speaks of the variable
  // alone, so a missing one is created even when the block supplies the counts.
  if (const UINT8* Hob = FindGuidHob(MEMORY_TYPE_INFORMATION_GUID, &HobSize)) {
    Previous.Table = ReadTable(Hob, HobSize);
  } else if (Previous.VariableExists) {
    Previous.Table = ReadTable(reinterpret_cast<const UINT8*>(Stored), Size);
  }
  // Covers both no source and a source without usable entries. Zero pages lets any type in use
  // grow from nothing.
  if (Previous.Table.Count == 0) {
    for (UINT32 Type : DEFAULT_TYPES) Previous.Table.Entries[Previous.Table.Count++] = {Type, 0};
  }
  return Previous;
}

}  // namespace

// With 100 pages in use, a record of 80 becomes 125 and one of 120 stays. A record of 200 exceeds
// 150, so it drops to 125 with default settings and otherwise stays at 200.
UINT32 NextMemoryTypePages(UINT32 Current, UINT32 Previous, bool DefaultSettings) {
  // Worked out in 64 bits, since a quarter more than a large 32-bit count would wrap; the result
  // is capped further down.
  const UINT64 Grown = static_cast<UINT64>(Current) + Current / 4;
  UINT64 Next = Previous;
  if (static_cast<UINT64>(Current) + Current / 2 < Previous) {
    if (DefaultSettings) Next = Grown;
  } else if (Current > Previous) {
    Next = Grown;
  }
  if (Next > 0xFFFFFFFF) Next = 0xFFFFFFFF;
  // Zero stays zero, so a type that was never used gets no pages.
  if (Next > 0 && Next < 4) Next = 4;
  return static_cast<UINT32>(Next);
}

EFI_STATUS UpdateMemoryTypeInformation() {
  const UINT32 Mode = PlatformBootMode();
  if (Mode == BOOT_IN_RECOVERY_MODE) return EFI_SUCCESS;
  UINT64 Pages[MAX_TYPES] = {};
  // Without figures for present use there is nothing to compare, so the old record stands and the
  // caller sees success.
  if (!CurrentPages(Pages)) return EFI_SUCCESS;
  PREVIOUS Previous = PreviousTable();
  bool Changed = !Previous.VariableExists;
  MEMORY_TYPE_PAGES Next[MAX_TYPES + 1];
  for (UINTN I = 0; I < Previous.Table.Count; ++I) {
    const MEMORY_TYPE_PAGES& Entry = Previous.Table.Entries[I];
    const UINT64 InUse = Pages[Entry.Type];
    const UINT32 Current = InUse > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<UINT32>(InUse);
    Next[I] = {Entry.Type, NextMemoryTypePages(Current, Entry.NumberOfPages, Mode == BOOT_WITH_DEFAULT_SETTINGS)};
    // Comparing the final count means that rounding alone, such as 2 pages becoming 4, also causes
    // a write.
    Changed = Changed || Next[I].NumberOfPages != Entry.NumberOfPages;
  }
  if (!Changed) return EFI_SUCCESS;
  // The end entry goes right after the last used one and is included in the size written, so that
  // ReadTable stops there.
  Next[Previous.Table.Count] = {EfiMaxMemoryType, 0};
  return gRT->SetVariable(u"MemoryTypeInformation", &MEMORY_TYPE_INFORMATION_GUID, MEMORY_TYPE_INFORMATION_ATTRIBUTES,
                          (Previous.Table.Count + 1) * sizeof(MEMORY_TYPE_PAGES), Next);
}
