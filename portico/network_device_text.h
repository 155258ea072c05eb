// How the device manager tells network devices apart: the MAC address their
// device path carries ("MAC:52:54:00:12:34:56", "\0064" after it for VLAN
// 100), found on the path itself or on a child of the same PCI device.
#pragma once

#include "platform/uefi/protocols/device_path.h"

// The text of the first MAC node of the path; nullptr without one.
CHAR16* MacTextOfPath(const EFI_DEVICE_PATH_PROTOCOL* Path);

// The text for the device a driver registered its forms for: its own path,
// else the paths of the children of its PCI device; nullptr when none has a
// MAC node.
CHAR16* MacTextOfDevice(EFI_HANDLE Device);
