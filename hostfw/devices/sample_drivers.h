// A sample storage driver over the volumes' disks, so that images meet a real
// driver tree: it manages every SATA or USB disk (Block I/O opened by driver),
// takes the disk's partitions as its children, and names both through
// Component Name 2 ("en").
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

// Installs the driver (Driver Binding and Component Name 2 on a handle of its
// own) and connects it to every disk installed so far. Its removal, which
// disconnects it first, is registered for UninstallDevices.
EFI_STATUS InstallSampleDrivers();

}  // namespace hostfw
