// Connecting the devices the console variables name: what connect -c,
// disconnect -r and reconnect -r do after their own work.
#pragma once

#include "platform/uefi/base.h"

// Connects every device-path instance of the global variable Name. A USB
// short-form instance (USB class or WWID first) goes to every USB host
// controller behind the PCI root bridges; any other is connected node by node
// along the path. EFI_SUCCESS when any instance was connected, EFI_NOT_FOUND
// when none was, EFI_UNSUPPORTED for an empty variable or one that stops being
// a device path; a missing variable gives its own error.
EFI_STATUS ConnectFromVariable(const CHAR16* Name);

// The six console variables in order; every one is tried. EFI_SUCCESS when
// all of them connected, else the last failure.
EFI_STATUS ConnectConsoleVariables();
