/*
 * Checks and converts numbers typed as command arguments. TextToUint64 uses IsValidNumber to
 * settle between decimal and hexadecimal before Accumulate does the arithmetic, and TextToUintn
 * wraps it for callers that want a plain value. Accumulate simply stops at a character that is no
 * digit, so it relies on the check made beforehand.
 */
#include "shell/lib/number_text.h"

namespace {

bool IsDecimalDigit(CHAR16 Char) { return Char >= u'0' && Char <= u'9'; }

bool IsHexDigit(CHAR16 Char) {
  return IsDecimalDigit(Char) || (Char >= u'a' && Char <= u'f') || (Char >= u'A' && Char <= u'F');
}

// Char must already have passed a digit check, since anything that is not a decimal digit or a to
// f is treated as an upper-case letter.
UINT64 DigitValue(CHAR16 Char) {
  if (IsDecimalDigit(Char)) return Char - u'0';
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  return Char - u'A' + 10;
}

const CHAR16* SkipBlanks(const CHAR16* Text) {
  while (*Text == u' ') ++Text;
  return Text;
}

// Leading zeros followed by "x" or "X": the text announces hexadecimal digits.
bool HasHexPrefix(const CHAR16* Text) {
  if (*Text != u'0') return false;
  while (*Text == u'0') ++Text;
  return *Text == u'x' || *Text == u'X';
}

EFI_STATUS Accumulate(const CHAR16* Digits, UINT64 Base, BOOLEAN StopAtSpace, UINT64* Result) {
  UINT64 Value = 0;
  for (; *Digits != 0; ++Digits) {
    if (*Digits == u' ' && StopAtSpace) break;
    const bool IsDigit = Base == 16 ? IsHexDigit(*Digits) : IsDecimalDigit(*Digits);
    if (!IsDigit) break;
    const UINT64 Digit = DigitValue(*Digits);
    // Tested before multiplying, so the value cannot wrap. In decimal, 1844674407370955161 still
    // accepts the digit 5, which gives the largest 64-bit value, but 6 is refused.
    if (Value > (~0ULL - Digit) / Base) return EFI_DEVICE_ERROR;
    Value = Value * Base + Digit;
  }
  *Result = Value;
  return EFI_SUCCESS;
}

}  // namespace

BOOLEAN IsValidNumber(const CHAR16* Text, BOOLEAN ForceHex, BOOLEAN StopAtSpace, BOOLEAN AllowColon) {
  if (Text == nullptr) return FALSE;
  if (*Text == u'-') ++Text;
  if (*Text == 0) return FALSE;

  bool Hex = ForceHex != FALSE;
  bool SawZero = false;
  // The zeros are consumed first so that an "x" after them can be recognized; "00x1F" is accepted,
  // while "x1F" has no zero and is not.
  while (*Text == u'0') {
    SawZero = true;
    ++Text;
  }
  if (*Text == u'x' || *Text == u'X') {
    if (!SawZero) return FALSE;
    Hex = true;
    ++Text;
  }
  for (; *Text != 0; ++Text) {
    if (*Text == u' ' && StopAtSpace) return TRUE;
    if (*Text == u':' && AllowColon) continue;
    if (!(Hex ? IsHexDigit(*Text) : IsDecimalDigit(*Text))) return FALSE;
  }
  return TRUE;
}

EFI_STATUS TextToUint64(const CHAR16* Text, UINT64* Value, BOOLEAN ForceHex, BOOLEAN StopAtSpace) {
  if (Text == nullptr) return EFI_INVALID_PARAMETER;
  Text = SkipBlanks(Text);
  if (*Text == 0 || *Text == u'-') return EFI_INVALID_PARAMETER;

  if (!IsValidNumber(Text, ForceHex, StopAtSpace, FALSE)) {
    // Text that fails as decimal gets a second chance as hexadecimal: "1F" converts to 31, while
    // "10" passes the first check and stays ten.
    if (ForceHex || !IsValidNumber(Text, TRUE, StopAtSpace, FALSE)) return EFI_INVALID_PARAMETER;
    ForceHex = TRUE;
  }

  UINT64 Result = 0;
  EFI_STATUS Status;
  if (ForceHex || HasHexPrefix(Text)) {
    while (*Text == u'0') ++Text;
    if (*Text == u'x' || *Text == u'X') ++Text;
    Status = Accumulate(Text, 16, StopAtSpace, &Result);
  } else {
    Status = Accumulate(Text, 10, StopAtSpace, &Result);
  }
  if (EFI_ERROR(Status)) return Status;
  // Tested after the conversion, so a caller without a Value still learns about overflow first.
  if (Value == nullptr) return EFI_NOT_FOUND;
  *Value = Result;
  return EFI_SUCCESS;
}

UINTN TextToUintn(const CHAR16* Text) {
  // Null text is no valid number either way, so it ends as all bits set.
  const BOOLEAN ForceHex = IsValidNumber(Text, FALSE, TRUE, FALSE) ? FALSE : TRUE;
  UINT64 Value = 0;
  if (EFI_ERROR(TextToUint64(Text, &Value, ForceHex, TRUE))) return ~static_cast<UINTN>(0);
  return static_cast<UINTN>(Value);
}
