/*
 * Maps menu entries to screen rows by adding up their Skip values. LineOf gives an entry's line in
 * the whole menu, RowOf shifts it by the scroll position, and IsEntryVisible adds RowsOf to test
 * the entry's last row too. NoteHighlight copies the highlight into the result and the engine's
 * memory.
 */
#include "lantern/session.h"

#include "lantern/engine.h"

UINTN LineOf(const SESSION& Session, UINTN Index) {
  UINTN Line = 0;
  for (UINTN I = 0; I < Index && I < Session.Menu.Count; ++I) Line += Session.Menu.Entries[I].Skip;
  return Line;
}

UINTN RowsOf(const SESSION& Session, UINTN Index) {
  const MENU_ENTRY& Entry = Session.Menu.Entries[Index];
  if (!IsDateOrTime(Entry)) return Entry.Skip;
  // All three parts resolve to the third one: part 1 at index 5 gives Last = 6, whose Skip counts
  // for the whole question.
  const UINTN Last = Index + (2 - Entry.Sequence);
  return Last < Session.Menu.Count ? Session.Menu.Entries[Last].Skip : 1;
}

INTN RowOf(const SESSION& Session, UINTN Index) {
  const INTN Line = static_cast<INTN>(LineOf(Session, Index));
  const INTN First = static_cast<INTN>(LineOf(Session, Session.Top) + Session.TopHidden);
  return static_cast<INTN>(Session.Layout.MenuTop + 1) + Line - First;
}

bool IsEntryVisible(const SESSION& Session, UINTN Index) {
  const INTN Row = RowOf(Session, Index);
  return Row >= static_cast<INTN>(Session.Layout.MenuTop + 1) &&
         Row + static_cast<INTN>(RowsOf(Session, Index)) <= static_cast<INTN>(Session.Layout.MenuBottom - 1);
}

void NoteHighlight(SESSION* Session) {
  // Without a highlight only the selection is cleared; the remembered position stays as it was.
  if (Session->Highlight == NO_ENTRY) {
    Session->Result->Selected = nullptr;
    return;
  }
  Session->Result->Selected = Session->Menu.Entries[Session->Highlight].Statement;
  RememberHighlight(&gEngine.Highlight, Session->Form, Session->Menu, Session->Highlight, Session->Top,
                    Session->TopHidden);
}
