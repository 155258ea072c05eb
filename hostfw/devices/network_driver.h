// A sample network driver: it manages network controllers (PCI class 02, PCI
// I/O opened by driver and exclusively) and puts on each one Adapter
// Information (media state, network boot, SAN MAC address, UNDI
// IPv6 support and a type of its own), Firmware Management (two images whose
// descriptors have the version SampleData() chooses) and HII Configuration
// Access with a package list that holds the controller's device path and its
// settings. Its children are the simulated network interfaces of
// SampleData().Nics (SIMULATED_NIC), none without `--nic`. It carries Driver
// Configuration and Driver Diagnostics in both versions and names itself,
// its controller and the interfaces through Component Name 1 only.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

// *Image (optional) receives the driver's image handle, which the network
// controller's option ROM names.
EFI_STATUS InstallNetworkDriver(EFI_HANDLE* Image = nullptr);

}  // namespace hostfw
