// The rows of one ShowForm: an entry per statement of the form (three for a
// date or a time, one per part), in display order, owned by the session and
// freed when it returns.
#pragma once

#include "lantern/layout.h"
#include "lantern/opcode_view.h"

struct MENU_ENTRY {
  DISPLAY_STATEMENT* Statement;
  OPCODE_VIEW Op;
  EFI_HII_HANDLE HiiHandle;
  UINT16 EntryNumber;  // counts statements: the parts of a date or time share one
  UINTN Col;           // the prompt's column
  UINTN OptCol;        // the value's column
  CHAR16* Prompt;      // owned; never NULL
  // Screen rows the entry takes: 0 for the first two parts of a date or time,
  // which share the row of the third.
  UINTN Skip;
  UINT8 Sequence;  // 0, 1, 2 for the parts of a date or time; 0 otherwise
  bool HasText;    // a prompt, a value or a second text to show
  bool GrayOut;
  bool ReadOnly;
  bool IsQuestion;
  bool Nested;
};

struct MENU {
  MENU_ENTRY* Entries;
  UINTN Count;
  UINTN Capacity;
};

// Entries for every statement of Form (and its nested statements) but the
// GUID opcodes. EFI_OUT_OF_RESOURCES leaves Menu empty.
EFI_STATUS BuildMenu(const DISPLAY_FORM* Form, const LAYOUT& Layout, MENU* Menu);
void FreeMenu(MENU* Menu);

bool IsDateOrTime(const MENU_ENTRY& Entry);
// Subtitles, passwords, actions, reset buttons, references and texts without
// a second text take the prompt and value columns together.
bool IsFullLine(const MENU_ENTRY& Entry);
// The width the prompt is wrapped at.
UINTN PromptWrapWidth(const MENU_ENTRY& Entry, const LAYOUT& Layout);
// Not a subtitle, not grayed, and with a prompt or a value to show.
bool IsSelectable(const MENU_ENTRY& Entry);
// A question the user may change now: not grayed, not read-only.
bool IsEditable(const MENU_ENTRY& Entry);
