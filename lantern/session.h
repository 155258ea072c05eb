// One ShowForm call: the form and result records of the browser, the menu
// built from the form, and where the highlight and the top of the screen are.
#pragma once

#include "lantern/display_style.h"
#include "lantern/menu.h"

constexpr UINTN NO_ENTRY = static_cast<UINTN>(-1);

struct SESSION {
  DISPLAY_FORM* Form;
  DISPLAY_RESULT* Result;
  LAYOUT Layout;
  BANNERS Banners;
  MENU Menu;
  UINTN Highlight;  // the highlighted entry, or NO_ENTRY
  UINTN Top;        // the entry at the top of the screen
  UINTN TopHidden;  // its leading lines scrolled off above
  UINTN HelpPage;
  UINTN HelpPages;
  bool Editing;  // the key help shows the editing keys
};

inline MENU_ENTRY* HighlightedEntry(SESSION* Session) {
  return Session->Highlight == NO_ENTRY ? nullptr : &Session->Menu.Entries[Session->Highlight];
}

// The line of the menu an entry starts on, counting the rows of all before it.
UINTN LineOf(const SESSION& Session, UINTN Index);
// The rows an entry covers on the screen (a date or time part: its question's).
UINTN RowsOf(const SESSION& Session, UINTN Index);
// The screen row of an entry's first line (may be above the menu when scrolled).
INTN RowOf(const SESSION& Session, UINTN Index);
// Whether the whole entry is on the screen.
bool IsEntryVisible(const SESSION& Session, UINTN Index);
// Keeps DISPLAY_RESULT.Selected and the highlight memory in step with the
// highlight and the top row.
void NoteHighlight(SESSION* Session);
