/*
 * Turns numbers and hexadecimal text into runs of letters or digits, with each append flipping
 * Letters_ so that the next run uses the other alphabet.
 */
#include "shell/lib/consistent_name_text.h"

namespace {

// Value 0-15 of a hexadecimal digit, or -1.
int HexValue(CHAR16 Char) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

}  // namespace

bool CONSISTENT_NAME_TEXT::AppendNumber(UINT64 Number) {
  const UINT64 Base = Letters_ ? 25 : 10;
  const CHAR16 Zero = Letters_ ? u'a' : u'0';
  // Digits come out lowest first, so they are buffered and appended backwards: 25 in letters mode
  // yields "a", then "b", and is appended as "ba". A 64-bit value needs at most 20 decimal digits.
  CHAR16 Digits[24];
  UINTN Count = 0;
  do {
    Digits[Count++] = static_cast<CHAR16>(Zero + Number % Base);
    Number /= Base;
  } while (Number != 0);
  Letters_ = !Letters_;
  while (Count != 0) {
    if (!Sequence_.TryAppendChar(Digits[--Count])) return false;
  }
  return true;
}

bool CONSISTENT_NAME_TEXT::AppendHexText(CHAR16_VIEW Hex) {
  const bool Letters = Letters_;
  Letters_ = !Letters_;
  for (UINTN I = 0; I < Hex.Length; ++I) {
    const int Value = HexValue(Hex[I]);
    if (Value < 0) continue;
    bool Appended = true;
    if (Letters) {
      Appended = Sequence_.TryAppendChar(static_cast<CHAR16>(u'a' + Value));
    } else if (Value >= 10) {
      Appended = Sequence_.TryAppendChar(u'1') && Sequence_.TryAppendChar(static_cast<CHAR16>(u'0' + Value - 10));
    } else if (Value == 1) {
      // A plain "1" could be read as the start of "10" to "15". With "16" the hex text "10" gives
      // "160" while "a" gives "10".
      Appended = Sequence_.TryAppend(u"16");
    } else {
      Appended = Sequence_.TryAppendChar(static_cast<CHAR16>(u'0' + Value));
    }
    if (!Appended) return false;
  }
  return true;
}
