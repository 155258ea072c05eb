/*
 * Turns command-line text into a 64-bit number: IsValidNumber rules on its form, TextToUint64 on
 * its range.
 */
#include "shell/commands/debug/hex_argument.h"

#include "shell/lib/number_text.h"

BOOLEAN ParseHexArgument(const CHAR16* Text, UINT64* Value) {
  if (Text == nullptr || *Text == u'-' || !IsValidNumber(Text, TRUE, FALSE, FALSE)) return FALSE;
  return !EFI_ERROR(TextToUint64(Text, Value, TRUE, FALSE));
}
