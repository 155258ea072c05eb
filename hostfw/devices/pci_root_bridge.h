// The host's PCI root bridge: a handle PciRoot(0x0) with PCI Root Bridge I/O
// over a configuration-space model, and memory and I/O windows that keep
// what is written to them. It is the root of the PCI tree the PCI bus driver
// enumerates.
#pragma once

#include <memory>

#include "hostfw/devices/pci_config_space.h"
#include "platform/uefi/base.h"

namespace hostfw {

// Installs the root bridge over Space (which it keeps) and registers its
// removal for UninstallDevices. *Handle (optional) receives its handle.
EFI_STATUS InstallPciRootBridge(PCI_CONFIG_SPACE Space, EFI_HANDLE* Handle = nullptr);

}  // namespace hostfw
