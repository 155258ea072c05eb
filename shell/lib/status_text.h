// The texts that %r prints for EFI_STATUS values.
#pragma once

#include "platform/uefi/base.h"

// The text of a known success, warning or error code, or nullptr for any other
// value (the formatter then prints the value in hexadecimal).
const CHAR16* StatusText(EFI_STATUS Status);
