// USB I/O of the USB volumes' disks: a USB mass-storage interface (class 8,
// SCSI transparent subclass 6, bulk-only protocol 0x50) that answers the
// descriptor queries (strings "Tessel", "USB Flash Disk", "TSU00001" in US
// English), so that images can tell what kind of USB device a volume sits on
// and name it. No transfers: the disk is reached through its Block I/O.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

// Installs the USB I/O protocol on DiskHandle (the handle whose device path
// ends in the USB node) and registers its removal for UninstallDevices.
EFI_STATUS InstallUsbMassStorageIo(EFI_HANDLE DiskHandle, UINT8 Port);

}  // namespace hostfw
