// Which row was highlighted, and which was at the top, the last time a form
// was shown, so that coming back to it finds the same place. A row is known
// by its question id, or, for statements without one, by a copy of its
// opcode bytes and how many identical opcodes come before it.
#pragma once

#include "platform/browser/display_records.h"

struct MENU;

struct REMEMBERED_ROW {
  EFI_QUESTION_ID QuestionId;
  UINT8* OpCode;  // owned copy; nullptr when the row has a question id
  UINTN OpCodeLength;
  UINTN Index;  // among identical opcodes earlier in the menu
};

struct HIGHLIGHT_MEMORY {
  bool Valid;
  EFI_HII_HANDLE HiiHandle;
  UINT16 FormId;
  REMEMBERED_ROW Highlight;
  REMEMBERED_ROW Top;
  UINTN TopHiddenLines;
};

// The question id of a statement's opcode; 0 for statements without one.
EFI_QUESTION_ID QuestionIdOf(const DISPLAY_STATEMENT* Statement);

// Replaces the memory with the rows at HighlightIndex and TopIndex of Menu.
void RememberHighlight(HIGHLIGHT_MEMORY* Memory, const DISPLAY_FORM* Form, const MENU& Menu, UINTN HighlightIndex,
                       UINTN TopIndex, UINTN TopHiddenLines);
void ForgetHighlight(HIGHLIGHT_MEMORY* Memory);
bool RemembersForm(const HIGHLIGHT_MEMORY& Memory, const DISPLAY_FORM* Form);
// The index of the menu's first entry for Row; false when the menu has none.
bool FindRememberedRow(const REMEMBERED_ROW& Row, const MENU& Menu, UINTN* Index);
// The index of the menu's first entry for Statement.
bool FindStatement(const MENU& Menu, const DISPLAY_STATEMENT* Statement, UINTN* Index);
