// Numbers in conditions: decimal, or hexadecimal after "0x", with an
// optional leading "-".
#pragma once

#include "platform/uefi/base.h"

// "0", "00", "0x", "-0" and "-0x3FFF" are numbers; "-", "x5", "1x" and "12a"
// are not.
bool IsConditionNumber(const CHAR16* Text);
// The 64-bit value of a text IsConditionNumber accepts; a leading "-" gives
// the two's complement. All bits set when the digits do not fit.
UINT64 ConditionNumberValue(const CHAR16* Text);
