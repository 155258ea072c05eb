// The texts that %r prints for EFI_STATUS values, ASCII like the rest of the
// image's fixed texts.
#pragma once

#include "platform/uefi/base.h"

// The text of a known success, warning or error code, or nullptr for any other
// value (the formatter then prints the value in hexadecimal).
const CHAR8* StatusText(EFI_STATUS Status);
