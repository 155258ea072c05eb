/*
 * Writes numbers as decimal or hexadecimal text into a STRING_BUILDER, and cuts or sign-extends
 * values to a width in bytes.
 */
#include "lantern/number_text.h"

namespace {

constexpr CHAR16 DIGITS[] = u"0123456789ABCDEF";
constexpr UINTN MAX_DIGITS = 64;  // 2^64 has 20 decimal digits; zero-filling asks for a few more at most

bool AppendInBase(STRING_BUILDER* Out, UINT64 Value, UINT64 Base, UINTN MinDigits) {
  CHAR16 Reversed[MAX_DIGITS];
  UINTN Count = 0;
  if (MinDigits > MAX_DIGITS) MinDigits = MAX_DIGITS;
  // Digits come out lowest first, and the do-while gives 0 its one digit: 42 with MinDigits 4 is
  // stored as 2, 4, 0, 0 and appended as 0042.
  do {
    Reversed[Count++] = DIGITS[Value % Base];
    Value /= Base;
  } while (Value != 0 && Count < MAX_DIGITS);
  while (Count < MinDigits) Reversed[Count++] = u'0';
  while (Count > 0) {
    if (!Out->TryAppendChar(Reversed[--Count])) return false;
  }
  return true;
}

}  // namespace

bool AppendDecimal(STRING_BUILDER* Out, UINT64 Value, UINTN MinDigits) {
  return AppendInBase(Out, Value, 10, MinDigits);
}

bool AppendSignedDecimal(STRING_BUILDER* Out, INT64 Value) {
  if (Value >= 0) return AppendDecimal(Out, static_cast<UINT64>(Value));
  // The magnitude of INT64_MIN does not fit an INT64; it does fit a UINT64.
  return Out->TryAppendChar(u'-') && AppendDecimal(Out, 0 - static_cast<UINT64>(Value));
}

bool AppendHex(STRING_BUILDER* Out, UINT64 Value, UINTN MinDigits) { return AppendInBase(Out, Value, 16, MinDigits); }

UINT64 Truncate(UINT64 Value, UINTN Width) {
  // Width 8 is answered without the mask, since shifting by 64 bits is undefined.
  return Width >= 8 ? Value : Value & ((static_cast<UINT64>(1) << (Width * 8)) - 1);
}

INT64 SignExtend(UINT64 Value, UINTN Width) {
  if (Width >= 8) return static_cast<INT64>(Value);
  const UINT64 Sign = static_cast<UINT64>(1) << (Width * 8 - 1);
  const UINT64 Low = Truncate(Value, Width);
  // Width must be at least 1. For width 1, 0xFE becomes 0x7E after the XOR and -2 after
  // subtracting 0x80, while 0x05 comes back as 5.
  return static_cast<INT64>((Low ^ Sign) - Sign);
}
