// An NVMe controller for `--disk IMG,nvme`: PciRoot(0x0)/Pci(0x5,N) with the
// NVM Express Pass Thru protocol, whose namespace 1 is the disk. It answers
// the identify-controller command (model "Tessel NVMe Disk", serial
// "TSN00001") and nothing else.
#pragma once

#include <vector>

#include "platform/uefi/base.h"

namespace hostfw {

// Installs the controller; *NamespacePath is the path the disk's handle
// takes, the controller's with NVMe(0x1,...) after it.
EFI_STATUS InstallNvmeController(std::vector<UINT8>* NamespacePath);

}  // namespace hostfw
