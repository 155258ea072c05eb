/*
 * Recognises the number texts used in conditions and converts them to 64-bit values.
 */
#include "shell/commands/flow/condition_number.h"

#include "shell/lib/number_text.h"

namespace {

bool IsDecimalDigit(CHAR16 Char) { return Char >= u'0' && Char <= u'9'; }

bool IsHexDigit(CHAR16 Char) {
  return IsDecimalDigit(Char) || (Char >= u'a' && Char <= u'f') || (Char >= u'A' && Char <= u'F');
}

}  // namespace

bool IsConditionNumber(const CHAR16* Text) {
  if (*Text == u'-') ++Text;
  if (*Text == 0) return false;
  bool Zeros = false;
  while (*Text == u'0') {
    Zeros = true;
    ++Text;
  }
  bool (*Digit)(CHAR16) = IsDecimalDigit;
  // The x counts only after at least one zero, so "00x1F" passes and "x5" does not.
  if (Zeros && (*Text == u'x' || *Text == u'X')) {
    Digit = IsHexDigit;
    ++Text;
  }
  // An empty rest is accepted, which lets "0" and "0x" through.
  for (; *Text != 0; ++Text) {
    if (!Digit(*Text)) return false;
  }
  return true;
}

UINT64 ConditionNumberValue(const CHAR16* Text) {
  // "-1" becomes 0 - 1, all 64 bits set.
  if (*Text == u'-') return 0 - static_cast<UINT64>(TextToUintn(Text + 1));
  return static_cast<UINT64>(TextToUintn(Text));
}
