// The mapping table: every name (FS0:, BLK3:, HD0a65535a1:) with the device it
// stands for and that device's current directory. The list keeps creation
// order; names compare case-insensitively.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/protocols/device_path.h"

struct MAP_ENTRY {
  LIST_ENTRY Link;
  EFI_DEVICE_PATH_PROTOCOL* DevicePath;  // owned copy
  CHAR16* MapName;                       // owned, with the trailing ":"
  CHAR16* CurrentDir;                    // owned or nullptr: "\" then the path, no trailing "\"
  UINT64 Flags;                          // 0 for every mapping made by the shell
};

// The list head (never nullptr; empty until the first mapping is added).
LIST_ENTRY* GetMapList();
// The mapping of the current file system, or nullptr. Deleting that mapping
// (SetMap, FreeMappings, a rebuild) clears it, so it never dangles.
MAP_ENTRY* GetCurrentMapping();
void SetCurrentMapping(MAP_ENTRY* Entry);

// Appends a mapping with copies of Name and DevicePath. With UpdatePath the
// volume's tool directories are appended to the "path" variable:
// NAME\efi\tools\;NAME\efi\boot\;NAME\ (after a ";" when path was set).
EFI_STATUS AddMapEntry(const CHAR16* Name, const EFI_DEVICE_PATH_PROTOCOL* DevicePath, BOOLEAN UpdatePath);
// The first mapping named Name (case-insensitively), or nullptr.
MAP_ENTRY* FindMapEntry(const CHAR16* Name);
// Removes and frees one mapping.
void DeleteMapEntry(MAP_ENTRY* Entry);
// Frees every mapping (the library's destructor and a rebuild).
void FreeMappings();

// The device of a name given with or without its ":", or nullptr.
const EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromMap(const CHAR16* Name);
// Every name whose device path equals *DevicePath, joined by ";" in table
// order: a new string the caller owns, or nullptr when none (or out of
// memory). On success *DevicePath moves to the end node of its path.
CHAR16* GetMapFromDevicePath(EFI_DEVICE_PATH_PROTOCOL** DevicePath);
// With a device path: (re)defines Name for the file system or block device it
// leads to. Without one: deletes the mapping Name (EFI_NOT_FOUND when none).
// Name must end with ":" (else EFI_INVALID_PARAMETER).
EFI_STATUS SetMap(const EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* Name);
