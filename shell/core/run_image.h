// Starting a UEFI application image from the shell.
#pragma once

#include "platform/uefi/protocols/device_path.h"

// Loads the image at DevicePath, gives it CommandLine as its load options and
// as Argv (quotes stripped; Argv[0] is the image's file path) through a Shell
// Parameters protocol on its handle, and starts it. Environment, when given, is
// a NULL-terminated "name=value" block the image runs with instead of the
// shell's volatile variables. The result is that of the load and the set-up;
// the image's own status goes to *ExitStatus. An image that loads but is not
// an application is unloaded and gives EFI_UNSUPPORTED.
EFI_STATUS RunImage(EFI_HANDLE ParentImageHandle, EFI_DEVICE_PATH_PROTOCOL* DevicePath, const CHAR16* CommandLine,
                    const CHAR16* const* Environment, EFI_STATUS* ExitStatus);
