// The host's PCI bus driver: it manages every PCI root bridge (Root Bridge
// I/O opened by driver), creates one child handle per function it finds
// behind it, with PCI I/O and the function's device path, and opens the root
// bridge on behalf of each child. It names them through Component Name 2
// (English, French) and Component Name 1 (the same in ISO 639-2).
#pragma once

#include "hostfw/devices/pci_config_space.h"
#include "platform/uefi/base.h"

namespace hostfw {

// Installs the driver on an image handle of its own and registers its
// removal. It starts on nothing: connecting the root bridge starts it.
EFI_STATUS InstallPciBusDriver();

// The driver image a function's option ROM carries: the function's child
// gets a Bus Specific Driver Override naming it, and a ROM image.
void SetOptionRomDriver(PCI_LOCATION Function, EFI_HANDLE DriverImage);

}  // namespace hostfw
