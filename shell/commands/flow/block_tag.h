// Finding the partner of a block keyword, or a label, in the running script,
// with nested blocks counted so that an inner pair is passed over whole.
#pragma once

#include "shell/core/script_file.h"

enum SEEK_DIRECTION { SEEK_TOWARDS_END, SEEK_TOWARDS_START };

struct BLOCK_TAG_SEARCH {
  SEEK_DIRECTION Direction;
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
bool SeekBlockTag(SHELL_SCRIPT_FILE* Script, const BLOCK_TAG_SEARCH& Search);

// Whether the first word of Line (leading spaces and tabs skipped, cut at the
// first space) equals Word without regard to case.
bool FirstWordIs(const CHAR16* Line, const CHAR16* Word);

// The running script's current line number, 0 when unknown.
UINTN CurrentLineNumber(SHELL_SCRIPT_FILE* Script);
