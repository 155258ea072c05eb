// The name of a device for people: what its driver's Component Name says, or
// the text of its device path.
#pragma once

#include "platform/uefi/protocols/shell.h"

// Flags: EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME asks the drivers that
// manage the device (then those of its parents, with the device as child);
// EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH falls back to the device-path text.
// Language: RFC 4646 (nullptr: the driver's first language). The name is a
// new string the caller frees; EFI_NOT_FOUND when nothing names the device.
EFI_STATUS EFIAPI ShellGetDeviceName(EFI_HANDLE DeviceHandle, EFI_SHELL_DEVICE_NAME_FLAGS Flags, CHAR8* Language,
                                     CHAR16** BestDeviceName);
