// Opening a file by its device path: the volume root, then each element of the
// file-path nodes in turn.
#pragma once

#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/simple_file_system.h"

// Opens the file DevicePath names with OpenMode and, for the last element,
// Attributes. With EFI_FILE_MODE_CREATE every missing directory on the way is
// created as a directory (never as a file). A device path that ends at the
// volume gives its root. EFI_NOT_FOUND when it leads to no file system or
// passes through a file,
// EFI_UNSUPPORTED when a node after the volume is no file-path node. The
// handle is entered in the handle-path list under ShellPath, or under the
// shell path found for DevicePath when ShellPath is nullptr.
EFI_STATUS OpenFileByDevicePath(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, UINT64 OpenMode, UINT64 Attributes,
                                EFI_FILE_PROTOCOL** File, const CHAR16* ShellPath = nullptr);
