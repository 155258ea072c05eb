// HDDP: the full device paths found before for boot paths that start with a
// hard-drive partition node (the short form a portable option keeps), so
// that the partition is found again without searching every disk.
#pragma once

#include "portico/bootlib/path_list.h"

inline constexpr EFI_GUID HARD_DRIVE_CACHE_GUID = {
    0xfab7e9e1, 0x39dd, 0x4f2b, {0x84, 0x08, 0xe2, 0x0e, 0x90, 0x6c, 0xb6, 0xde}};

// Whether the path starts with a hard-drive partition node.
bool IsHardDriveShortForm(const EFI_DEVICE_PATH_PROTOCOL* Path);

// The full paths the short form may stand for: cached device paths whose
// partition still answers first, then every block device with that
// partition; each with the rest of Short appended. Cached entries whose
// partition no longer resolves are dropped from the cache.
STATUS_OR<PATH_LIST> ExpandHardDrivePath(const EFI_DEVICE_PATH_PROTOCOL* Short);

// Puts the device part of a full path that booted at the front of the cache.
EFI_STATUS RememberHardDrivePath(const EFI_DEVICE_PATH_PROTOCOL* Short, const EFI_DEVICE_PATH_PROTOCOL* Full);
