/*
 * Locates an SMBIOS entry point by its GUID in the system table's configuration table and turns it
 * into a bounded run of structure bytes. FindSmbiosEntryPoint only looks up the pointer;
 * OpenSmbiosTable then checks the anchor, limits the size through Reach and sets the structure
 * count. EntryPoint must not be null when it is opened, since its anchor is read at once.
 */
#include "shell/commands/smbios/smbios_entry_points.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/smbios_tables.h"
#include "shell/commands/smbios/mapped_memory.h"

namespace {

BOOLEAN SameGuid(const EFI_GUID& Left, const EFI_GUID& Right) { return CompareMem(&Left, &Right, sizeof(Left)) == 0; }

// The smaller of the two sizes wins: a claim of 0x1000 bytes with 0x800 mapped gives 0x800.
UINTN Reach(UINT64 Address, UINT64 Claimed) {
  const UINT64 Mapped = MappedBytesFrom(Address);
  return static_cast<UINTN>(Claimed < Mapped ? Claimed : Mapped);
}

}  // namespace

const VOID* FindSmbiosEntryPoint(SMBIOS_TABLE_KIND Kind) {
  const EFI_GUID& Guid = Kind == SMBIOS_TABLE_32 ? SMBIOS_TABLE_GUID : SMBIOS3_TABLE_GUID;
  for (UINTN Index = 0; Index < gST->NumberOfTableEntries; ++Index) {
    const EFI_CONFIGURATION_TABLE& Entry = gST->ConfigurationTable[Index];
    if (SameGuid(Entry.VendorGuid, Guid)) return Entry.VendorTable;
  }
  return nullptr;
}

STATUS_OR<SMBIOS_SHOWN_TABLE> OpenSmbiosTable(SMBIOS_TABLE_KIND Kind, const VOID* EntryPoint) {
  SMBIOS_SHOWN_TABLE Table;
  Table.Kind = Kind;
  Table.EntryPoint = EntryPoint;
  if (Kind == SMBIOS_TABLE_32) {
    const auto* Entry = static_cast<const SMBIOS_TABLE_ENTRY_POINT*>(EntryPoint);
    // The anchor is compared before the address and length are used, so a wrong layout is never
    // followed.
    if (CompareMem(Entry->AnchorString, "_SM_", 4) != 0)
      return STATUS_OR<SMBIOS_SHOWN_TABLE>::Failure(EFI_COMPROMISED_DATA);
    Table.Bytes = {reinterpret_cast<const UINT8*>(static_cast<UINTN>(Entry->TableAddress)),
                   Reach(Entry->TableAddress, Entry->TableLength),
                   SmbiosVersion(Entry->MajorVersion, Entry->MinorVersion)};
    Table.StructureCount = Entry->NumberOfSmbiosStructures;
    return Table;
  }
  const auto* Entry = static_cast<const SMBIOS_TABLE_3_0_ENTRY_POINT*>(EntryPoint);
  if (CompareMem(Entry->AnchorString, "_SM3_", 5) != 0)
    return STATUS_OR<SMBIOS_SHOWN_TABLE>::Failure(EFI_COMPROMISED_DATA);
  Table.Bytes = {reinterpret_cast<const UINT8*>(static_cast<UINTN>(Entry->TableAddress)),
                 Reach(Entry->TableAddress, Entry->TableMaximumSize),
                 SmbiosVersion(Entry->MajorVersion, Entry->MinorVersion)};
  // This entry point gives only a maximum size and no count, so both the real end and the count
  // come from a scan for the end-of-table structure.
  UINTN End = 0;
  if (!FindEndOfTable(Table.Bytes, &End, &Table.StructureCount))
    return STATUS_OR<SMBIOS_SHOWN_TABLE>::Failure(EFI_NOT_FOUND);
  Table.Bytes.Size = End;
  return Table;
}
