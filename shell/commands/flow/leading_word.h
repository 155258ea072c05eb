// The prefix test of the condition keywords: "nothing" begins with "not".
#pragma once

#include "platform/uefi/base.h"

// TRUE when the text at *Cursor begins with Word, without regard to case; the
// cursor then moves past the word and the spaces after it.
bool MatchLeadingWord(const CHAR16** Cursor, const CHAR16* Word);
