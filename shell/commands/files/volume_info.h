// The file-system information of the volume a shell file handle lies on.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"

// A pool copy of the volume's EFI_FILE_SYSTEM_INFO, or nullptr when the
// handle's file system does not give it (or memory runs out).
POOL_PTR<EFI_FILE_SYSTEM_INFO> GetVolumeInfo(SHELL_FILE_HANDLE Handle);
