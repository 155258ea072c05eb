// The PCI root bridges the pci command reads through, and the buses each one
// decodes.
#pragma once

#include "platform/uefi/protocols/pci_root_bridge_io.h"

struct PCI_BUS_RANGE {
  UINT64 First;
  UINT64 Last;
};

// The most bus ranges one root bridge declares that the command follows.
inline constexpr UINTN MAX_BUS_RANGES = 16;

struct PCI_BUS_RANGES {
  PCI_BUS_RANGE Ranges[MAX_BUS_RANGES];
  UINTN Count = 0;
  BOOLEAN Contains(UINT64 Bus) const;
};

// The bus-number ranges of Bridge's resource descriptors, or buses 0 to 255
// when it declares none (also when Configuration answers EFI_UNSUPPORTED).
// Any other failure of Configuration is returned.
EFI_STATUS GetBusRanges(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge, PCI_BUS_RANGES* Ranges);
