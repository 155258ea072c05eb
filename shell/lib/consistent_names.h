// Consistent mapping names: a name for each file system that stays the same
// across boots while the hardware does ("HD0a65535a1:"). The number in it is the
// position of the device's hardware-identifying path among those of every
// storage device; the letters and digits after it come from the node fields.
#pragma once

#include "platform/uefi/protocols/device_path.h"

// The nodes of DevicePath that name hardware (type 1, and ACPI nodes other than
// keyboard, serial, parallel and floppy controllers). Every other node only
// counts; each kept node is preceded by as many end-of-instance nodes as were
// counted before it, so paths that differ only in where their hardware sits
// stay apart. A new path the caller frees, or nullptr when memory ran out.
EFI_DEVICE_PATH_PROTOCOL* HardwareIdentifyingPath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath);

// The distinct hardware-identifying paths of every handle that has a device
// path and Block I/O or Simple File System, sorted by CompareDevicePaths and
// ended by nullptr. nullptr when memory ran out. FreeConsistentTable frees it.
EFI_DEVICE_PATH_PROTOCOL** BuildConsistentTable();
void FreeConsistentTable(EFI_DEVICE_PATH_PROTOCOL** Table);

// The consistent name of DevicePath ("HD0a65535a1:", the ":" included), a new
// string the caller frees; nullptr when its hardware is not in Table or memory
// ran out.
CHAR16* ConsistentName(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, EFI_DEVICE_PATH_PROTOCOL* const* Table);
