// Breaks text into lines of at most a given number of columns: at line
// breaks (CR, LF and their pairs), else at the last blank that fits, else
// inside a word. Width markers carry over from one line to the next.
#pragma once

#include "platform/runtime/str16.h"

struct WRAP_CURSOR {
  UINTN Index = 0;
  UINTN Glyph = 1;  // the glyph width in effect at Index
};

struct WRAPPED_LINE {
  CHAR16_VIEW Text;  // a slice of the wrapped text
  UINTN Glyph;       // the glyph width its first character is drawn in
};

// The next line of Text from Cursor, which moves past it; false when nothing
// but line ends or markers is left. Every line takes at least one character,
// even one wider than Width, so callers always progress.
bool WrapLine(CHAR16_VIEW Text, UINTN Width, WRAP_CURSOR* Cursor, WRAPPED_LINE* Line);

// How many lines WrapLine makes of Text; 0 for empty text.
UINTN CountWrappedLines(CHAR16_VIEW Text, UINTN Width);
