// Text helpers of the description builders: device strings come padded with
// blanks, in fixed-width fields, sometimes byte-swapped per word.
#pragma once

#include "platform/runtime/str16.h"

// Removes leading and trailing blanks and turns every run of blanks inside
// into one, in place.
void TidyBlanks(CHAR16* Text);

// Appends Size bytes of ASCII (a fixed-width field; it may stop early at a
// NUL). SwapWords reads each 16-bit word's bytes the other way round, as ATA
// identify data stores its strings.
[[nodiscard]] bool AppendAsciiField(STRING_BUILDER& Text, const UINT8* Field, UINTN Size, bool SwapWords = false);

// The builder's text made tidy; nullptr when nothing but blanks is left (the
// device says nothing) or memory ran out.
CHAR16* TidyResult(STRING_BUILDER& Text);
