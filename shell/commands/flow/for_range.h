// The range of `for %x run (start end [step])`.
#pragma once

#include "platform/runtime/str16.h"

struct FOR_RANGE {
  INTN Start;
  INTN End;
  INTN Step;
};

// Parses Text (the arguments after "run" joined by single spaces). On
// EFI_INVALID_PARAMETER *Shown is the text to name in the message: the range
// cut before its ")" once that was found, else the whole text.
// Each bound is a decimal number of one to six digits with an optional "-":
// "1z" or "0x5" is refused rather than read as some other value.
EFI_STATUS ParseForRange(const CHAR16* Text, FOR_RANGE* Range, CHAR16_VIEW* Shown);
