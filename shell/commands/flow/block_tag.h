// Finding the partner of a block keyword, or a label, in the running script,
// with nested blocks counted so that an inner pair is passed over whole.
#pragma once

#include "shell/lib/script_control.h"

struct BLOCK_TAG_SEARCH {
  SCRIPT_DIRECTION Direction;
  const CHAR16* ClosingWord;
  const CHAR16* OpeningWord;
  // When set, the line whose first word is this label is looked for instead
  // of the closing word.
  const CHAR16* Label;
  // Found and moving: the line after the found one (in the direction) becomes
  // current instead of the found line itself.
  bool MovePast;
  // Found: the current line stays as it is.
  bool FindOnly;
  // Past the end, go on from the first line up to the current one.
  bool WrapAround;
};

// TRUE when found; FALSE also when no script runs.
bool SeekBlockTag(const BLOCK_TAG_SEARCH& Search);

// Whether the first word of Line (leading spaces and tabs skipped, cut at the
// first space) equals Word without regard to case.
bool FirstWordIs(const CHAR16* Line, const CHAR16* Word);
