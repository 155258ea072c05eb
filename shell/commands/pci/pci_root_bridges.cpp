/*
 * Collects the bus ranges a root bridge decodes from its resource descriptors, and tests a bus
 * number against them.
 */
#include "shell/commands/pci/pci_root_bridges.h"

#include "shell/lib/resource_descriptors.h"

namespace {

constexpr UINT64 LAST_BUS = 0xFF;

}  // namespace

BOOLEAN PCI_BUS_RANGES::Contains(UINT64 Bus) const {
  for (UINTN I = 0; I < Count; ++I)
    if (Ranges[I].First <= Bus && Bus <= Ranges[I].Last) return TRUE;
  return FALSE;
}

EFI_STATUS GetBusRanges(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge, PCI_BUS_RANGES* Ranges) {
  Ranges->Count = 0;
  VOID* Resources = nullptr;
  const EFI_STATUS Status = Bridge->Configuration(Bridge, &Resources);
  // EFI_UNSUPPORTED goes on to the fallback below, with Resources left unread.
  if (EFI_ERROR(Status) && Status != EFI_UNSUPPORTED) return Status;
  if (!EFI_ERROR(Status)) {
    ForEachAddressDescriptor(Resources, [Ranges](const ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR& Descriptor) {
      // Descriptors of other resource types are passed over, as are bus ranges once the array is
      // full.
      if (Descriptor.ResourceType != ACPI_ADDRESS_SPACE_TYPE_BUS || Ranges->Count == MAX_BUS_RANGES) return;
      Ranges->Ranges[Ranges->Count++] = {Descriptor.RangeMinimum, Descriptor.RangeMaximum};
    });
  }
  if (Ranges->Count == 0) Ranges->Ranges[Ranges->Count++] = {0, LAST_BUS};
  return EFI_SUCCESS;
}
