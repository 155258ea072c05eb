/*
 * Answers how many bytes may be read from an address, using a copy of the firmware's memory map.
 * Loading fills the shared buffer, then its used size and descriptor stride once the map has
 * proved usable; freeing clears all three. Queries scan the map linearly and give real answers
 * only between load and free.
 */
#include "shell/commands/acpiview/table_memory.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

constinit UINT8* gMap = nullptr;
constinit UINTN gMapSize = 0;
constinit UINTN gDescriptorSize = 0;

const EFI_MEMORY_DESCRIPTOR* DescriptorAt(UINTN Index) {
  // The firmware's stride may exceed sizeof(EFI_MEMORY_DESCRIPTOR), so ordinary array indexing
  // could land inside an entry.
  return reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(gMap + Index * gDescriptorSize);
}

BOOLEAN IsAcpiMemory(const EFI_MEMORY_DESCRIPTOR* Descriptor) {
  return Descriptor->Type == EfiACPIReclaimMemory || Descriptor->Type == EfiACPIMemoryNVS;
}

UINT64 EndOf(const EFI_MEMORY_DESCRIPTOR* Descriptor) {
  return Descriptor->PhysicalStart + Descriptor->NumberOfPages * EFI_PAGE_SIZE;
}

// The ACPI descriptor that holds Address, or nullptr.
const EFI_MEMORY_DESCRIPTOR* AcpiDescriptorHolding(UINT64 Address) {
  // The stride is 0 while no map is loaded, so callers must check gMap before this division.
  for (UINTN Index = 0; Index < gMapSize / gDescriptorSize; ++Index) {
    const EFI_MEMORY_DESCRIPTOR* Descriptor = DescriptorAt(Index);
    if (IsAcpiMemory(Descriptor) && Address >= Descriptor->PhysicalStart && Address < EndOf(Descriptor))
      return Descriptor;
  }
  return nullptr;
}

}  // namespace

EFI_STATUS LoadTableMemoryMap() {
  FreeTableMemoryMap();
  UINTN Size = 0;
  UINTN Key = 0;
  UINTN DescriptorSize = 0;
  UINT32 Version = 0;
  EFI_STATUS Status = gBS->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version);
  // The map may grow by the allocation that is to hold it; a few descriptors
  // of room keep the second call from failing for that reason.
  for (int Attempt = 0; Attempt < 4 && Status == EFI_BUFFER_TOO_SMALL; ++Attempt) {
    Size += 4 * DescriptorSize;
    FreePool(gMap);
    gMap = static_cast<UINT8*>(AllocatePool(Size));
    if (gMap == nullptr) break;
    Status = gBS->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(gMap), &Key, &DescriptorSize,
                               &Version);
  }
  if (gMap == nullptr && !EFI_ERROR(Status)) Status = EFI_OUT_OF_RESOURCES;
  if (!EFI_ERROR(Status) && DescriptorSize < sizeof(EFI_MEMORY_DESCRIPTOR)) Status = EFI_UNSUPPORTED;
  if (EFI_ERROR(Status)) {
    FreeTableMemoryMap();
    // A failed allocation leaves Status at EFI_BUFFER_TOO_SMALL from the call before, as do four
    // attempts that were all too small; callers see both as lack of memory.
    return Status == EFI_BUFFER_TOO_SMALL ? EFI_OUT_OF_RESOURCES : Status;
  }
  gMapSize = Size;
  gDescriptorSize = DescriptorSize;
  return EFI_SUCCESS;
}

void FreeTableMemoryMap() {
  FreePool(gMap);
  gMap = nullptr;
  gMapSize = 0;
  gDescriptorSize = 0;
}

UINT64 TableBytesAt(const VOID* Address) {
  const UINT64 Start = reinterpret_cast<UINTN>(Address);
  if (gMap == nullptr) return 0;
  const EFI_MEMORY_DESCRIPTOR* Descriptor = AcpiDescriptorHolding(Start);
  if (Descriptor == nullptr) return 0;
  // Adjacent ACPI regions read as one, as a table may straddle them.
  UINT64 End = EndOf(Descriptor);
  while ((Descriptor = AcpiDescriptorHolding(End)) != nullptr) End = EndOf(Descriptor);
  // With ACPI regions 0x1000-0x3000 and 0x3000-0x4000, address 0x1800 gives 0x4000 - 0x1800 =
  // 0x2800 bytes.
  return End - Start;
}
