// Conversions between shell paths ("FS0:\efi\x.efi") and device paths (the
// volume's device path followed by a file-path node).
#pragma once

#include "platform/uefi/protocols/device_path.h"

// The device path of Path: a mapped name up to its first ":" and the rest as
// one file-path node ("\" for the volume root); a path without a mapping is
// taken relative to "cwd", or from the current volume's root when it starts
// with "\". nullptr when there is no current directory, the name is not
// mapped or leads to no file system, or memory ran out. The caller frees it.
EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromFilePath(const CHAR16* Path);

// The shell path of a file's device path: the first mapping of the file system
// it leads to, followed by the names of the remaining file-path nodes. nullptr
// when it leads to no mapped file system or a remaining node is no file-path
// node. The caller frees it.
CHAR16* GetFilePathFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath);

// The handle with a Simple File System that DevicePath leads to, and where its
// remaining nodes begin; nullptr when none.
EFI_HANDLE LocateFileSystem(const EFI_DEVICE_PATH_PROTOCOL* DevicePath,
                            const EFI_DEVICE_PATH_PROTOCOL** Remaining = nullptr);
