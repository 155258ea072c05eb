// Numbers as the value column shows them. Hexadecimal digits are upper case,
// as everywhere else in the system.
#pragma once

#include "platform/runtime/str16.h"

// Decimal with at least MinDigits digits (zero-filled); false when out of memory.
[[nodiscard]] bool AppendDecimal(STRING_BUILDER* Out, UINT64 Value, UINTN MinDigits = 1);
// "-" and the magnitude for a negative value.
[[nodiscard]] bool AppendSignedDecimal(STRING_BUILDER* Out, INT64 Value);
[[nodiscard]] bool AppendHex(STRING_BUILDER* Out, UINT64 Value, UINTN MinDigits = 1);

// The value of a Width-byte storage (1, 2, 4 or 8) seen as signed: the top bit
// of the storage extends.
INT64 SignExtend(UINT64 Value, UINTN Width);
// The low Width bytes of Value.
UINT64 Truncate(UINT64 Value, UINTN Width);
