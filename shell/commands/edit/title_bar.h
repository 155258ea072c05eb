// The top row of both editors: the editor's title, the name being edited and
// what it is (an ASCII or UCS-2 text file, a disk or memory range), and
// whether it was changed.
#pragma once

#include "shell/commands/edit/editor_screen.h"

// What the title shows after the name; the values are the kinds the two
// editors share.
enum TITLE_KIND : UINT32 {
  TITLE_ASCII_FILE = 1,
  TITLE_UNICODE_FILE = 2,
  TITLE_DISK = 3,
  TITLE_MEMORY = 4,
  TITLE_BINARY_FILE = 5,
};

struct TITLE_STATE {
  // The name; only the part after its last "\" shows. nullptr: none.
  const CHAR16* Name;
  TITLE_KIND Kind;
  BOOLEAN ReadOnly;
  BOOLEAN Modified;
  // The range of a disk (in blocks) or of memory (in bytes).
  UINT64 Offset;
  UINT64 Size;
};

void DrawTitleBar(const EDITOR_SCREEN& Screen, const CHAR16* Title, const TITLE_STATE& State);
