// What disks say of themselves through Disk Info: ATA identify data (a SATA
// disk, "Tessel SATA Disk" serial "TSD00001") or SCSI inquiry data (vendor
// "Tessel", product "SCSI Disk"), as a boot manager names its options by.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

enum class DISK_IDENTITY { ATA, SCSI };

EFI_STATUS InstallDiskInfo(EFI_HANDLE Disk, DISK_IDENTITY Identity);

}  // namespace hostfw
