// Validation and conversion of numbers written in command arguments.
#pragma once

#include "platform/uefi/base.h"

// Whether Text is a number: an optional "-", then digits. Leading zeros may be
// followed by "x" or "X", which switches to hexadecimal; otherwise the digits
// are hexadecimal only when ForceHex is set. A space ends the number when
// StopAtSpace is set; ":" is skipped when AllowColon is set.
BOOLEAN IsValidNumber(const CHAR16* Text, BOOLEAN ForceHex, BOOLEAN StopAtSpace, BOOLEAN AllowColon);

// Converts Text to a 64-bit value. Decimal unless ForceHex, a "0x" prefix, or
// digits that are only valid hexadecimal ("1F") say otherwise. Leading blanks
// are skipped. EFI_INVALID_PARAMETER for text that is not a number (a leading
// "-" included: callers that take signed values handle the sign themselves),
// EFI_DEVICE_ERROR when the value does not fit in 64 bits, EFI_NOT_FOUND when
// the conversion worked but Value is nullptr.
EFI_STATUS TextToUint64(const CHAR16* Text, UINT64* Value, BOOLEAN ForceHex, BOOLEAN StopAtSpace);

// The value of Text (hexadecimal when it is not a valid decimal number; a
// space ends it), or all bits set on any error.
UINTN TextToUintn(const CHAR16* Text);
