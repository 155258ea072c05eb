/*
 * Moves a cursor through the text without copying it, so the text must outlive the object.
 */
#include "shell/commands/bcfg/opt_text.h"

#include "shell/lib/number_text.h"

void OPT_TEXT::SkipBlanks() {
  while (*At_ == u' ') ++At_;
}

bool OPT_TEXT::RestHasBlank() const {
  for (const CHAR16* Char = At_; *Char != 0; ++Char) {
    if (*Char == u' ') return true;
  }
  return false;
}

bool OPT_TEXT::ReadNumber(BOOLEAN ForceHex, UINT64 Limit, bool FollowedByBlank, UINT64* Value) {
  const CHAR16* End = At_;
  while (*End != 0 && *End != u' ') ++End;
  UINT64 Number = 0;
  // For "12 34" End stops at the blank after 12; once the number is accepted, the cursor lands on
  // 34.
  if (End == At_ || (FollowedByBlank && *End != u' ') || EFI_ERROR(TextToUint64(At_, &Number, ForceHex, TRUE)) ||
      Number > Limit) {
    return false;
  }
  *Value = Number;
  At_ = End;
  SkipBlanks();
  return true;
}
