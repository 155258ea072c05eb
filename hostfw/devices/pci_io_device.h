// PCI I/O of one function behind a root bridge: what the PCI bus driver puts
// on each child handle it creates.
#pragma once

#include <vector>

#include "hostfw/devices/pci_config_space.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"

namespace hostfw {

struct PCI_IO_DEVICE {
  EFI_PCI_IO_PROTOCOL Protocol;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* RootBridge = nullptr;
  PCI_LOCATION Location;
  std::vector<UINT8> DevicePath;
  std::vector<UINT8> OptionRom;
  UINT64 Attributes = 0;
  EFI_HANDLE Handle = nullptr;
};

// Fills Device->Protocol for the function at Location behind RootBridge;
// OptionRom, when not empty, becomes the ROM image the protocol shows.
void InitializePciIo(PCI_IO_DEVICE* Device, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* RootBridge, PCI_LOCATION Location,
                     std::vector<UINT8> OptionRom);

}  // namespace hostfw
