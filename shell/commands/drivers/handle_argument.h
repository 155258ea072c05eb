// Handle arguments of the driver-1 commands: hexadecimal handle numbers.
#pragma once

#include "platform/uefi/base.h"

// The handle numbered Text (hexadecimal, whatever its digits look like), or
// nullptr when Text is no number or names no handle.
EFI_HANDLE HandleFromArgument(const CHAR16* Text);
