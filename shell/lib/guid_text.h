// GUIDs typed by users: the 36-character registry form.
#pragma once

#include "platform/uefi/base.h"

// Text of hexadecimal digits in either case with "-" after 8, 4, 4 and 4 of
// them, and nothing else. EFI_UNSUPPORTED for any other text (a brace, a
// "0x", a blank, a group of another length), EFI_INVALID_PARAMETER for
// nullptr arguments.
EFI_STATUS TextToGuid(const CHAR16* Text, EFI_GUID* Guid);
