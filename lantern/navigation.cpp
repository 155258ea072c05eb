/*
 * Moves the highlight through the menu and works out which part of the menu is on the screen. The
 * scroll position is kept as the top entry and the number of its lines that are hidden; ScrollLine
 * turns the pair into one line number, the key functions calculate with that number, and ScrollTo
 * turns the result back. ScrollToShow brings a highlight that lies outside the screen into view.
 * When Highlight is NO_ENTRY the up, down and page keys scroll the text instead.
 */
#include "lantern/navigation.h"

#include "lantern/engine.h"

namespace {

UINTN TotalLines(const SESSION& S) { return LineOf(S, S.Menu.Count); }

UINTN MaxScroll(const SESSION& S) {
  const UINTN Total = TotalLines(S);
  const UINTN Rows = VisibleRows(S.Layout);
  return Total > Rows ? Total - Rows : 0;
}

UINTN ScrollLine(const SESSION& S) { return S.Menu.Count == 0 ? 0 : LineOf(S, S.Top) + S.TopHidden; }

// Puts line Line of the menu on the first row: the top entry is the first
// one reaching below it, with the lines above Line hidden.
void ScrollTo(SESSION* S, UINTN Line) {
  // When no entry reaches below Line, this reset stands and the menu shows from its start.
  S->Top = 0;
  S->TopHidden = 0;
  UINTN Start = 0;
  for (UINTN I = 0; I < S->Menu.Count; ++I) {
    if (Start + RowsOf(*S, I) > Line) {
      S->Top = I;
      S->TopHidden = Line - Start;
      return;
    }
    Start += S->Menu.Entries[I].Skip;
  }
}

// Scrolls as little as needed for entry Index to be on the screen whole (its
// start, when it is taller than the screen).
void ScrollToShow(SESSION* S, UINTN Index) {
  const UINTN Rows = VisibleRows(S->Layout);
  const UINTN First = LineOf(*S, Index);
  const UINTN Last = First + RowsOf(*S, Index);
  const UINTN Scroll = ScrollLine(*S);
  if (First < Scroll) {
    ScrollTo(S, First);
  } else if (Last > Scroll + Rows) {
    ScrollTo(S, RowsOf(*S, Index) > Rows ? First : Last - Rows);
  }
}

UINTN FirstPart(const SESSION& S, UINTN Index) {
  const MENU_ENTRY& E = S.Menu.Entries[Index];
  // The parts of a date or time are neighbouring entries numbered 0 to 2 by Sequence, so
  // subtracting it gives the first part's index.
  return IsDateOrTime(E) ? Index - E.Sequence : Index;
}

UINTN LastPart(const SESSION& S, UINTN Index) {
  const MENU_ENTRY& E = S.Menu.Entries[Index];
  const UINTN Last = IsDateOrTime(E) ? Index + (2 - E.Sequence) : Index;
  return Last < S.Menu.Count ? Last : S.Menu.Count - 1;
}

bool Selectable(const SESSION& S, UINTN Index) { return IsSelectable(S.Menu.Entries[Index]); }

UINTN NextSelectable(const SESSION& S, UINTN From) {
  for (UINTN I = From; I < S.Menu.Count; ++I) {
    if (Selectable(S, I)) return I;
  }
  return NO_ENTRY;
}

UINTN PreviousSelectable(const SESSION& S, UINTN Before) {
  for (UINTN I = Before; I > 0; --I) {
    // Going up lands on the first part of a date or time, though the search meets its last part
    // first.
    if (Selectable(S, I - 1)) return FirstPart(S, I - 1);
  }
  return NO_ENTRY;
}

// The first selectable entry that starts on the screen.
UINTN FirstSelectableOnScreen(const SESSION& S) {
  const UINTN Scroll = ScrollLine(S);
  const UINTN Rows = VisibleRows(S.Layout);
  for (UINTN I = S.Top; I < S.Menu.Count; ++I) {
    const UINTN Line = LineOf(S, I);
    if (Line >= Scroll + Rows) break;
    if (Line >= Scroll && Selectable(S, I)) return I;
  }
  return NO_ENTRY;
}

// HelpPage is reset with each move, or the new entry's help would open on the page left over from
// the old one.
void Highlight(SESSION* S, UINTN Index) {
  S->Highlight = Index;
  S->HelpPage = 0;
}

bool RestoreRemembered(SESSION* S) {
  const HIGHLIGHT_MEMORY& Memory = gEngine.Highlight;
  UINTN Index = 0;
  if (!FindRememberedRow(Memory.Highlight, S->Menu, &Index) || !Selectable(*S, Index)) return false;
  Highlight(S, Index);
  UINTN Top = 0;
  // A remembered top below the highlight is ignored; Top then stays as ChooseInitialHighlight
  // reset it, and the visibility check scrolls if needed.
  if (FindRememberedRow(Memory.Top, S->Menu, &Top) && Top <= Index) {
    ScrollTo(S, LineOf(*S, Top) + Memory.TopHiddenLines);
  }
  // The old top row is kept only while the highlight still fits below it.
  if (!IsEntryVisible(*S, Index)) ScrollToShow(S, Index);
  return true;
}

bool FocusIsRemembered(const SESSION& S) {
  UINTN Focus = 0;
  UINTN Remembered = 0;
  return FindStatement(S.Menu, S.Form->Focus, &Focus) &&
         FindRememberedRow(gEngine.Highlight.Highlight, S.Menu, &Remembered) && Focus == Remembered;
}

// A menu with nothing to highlight still scrolls, a line or a page a key.
void ScrollBy(SESSION* S, UINTN Lines, bool Down) {
  const UINTN Scroll = ScrollLine(*S);
  const UINTN Max = MaxScroll(*S);
  if (Down) {
    ScrollTo(S, Max - Scroll > Lines ? Scroll + Lines : Max);
  } else {
    ScrollTo(S, Scroll > Lines ? Scroll - Lines : 0);
  }
}

}  // namespace

void ChooseInitialHighlight(SESSION* S) {
  S->Highlight = NO_ENTRY;
  S->Top = 0;
  S->TopHidden = 0;
  S->HelpPage = 0;
  const bool ReEnter = gEngine.ReEnter;
  gEngine.ReEnter = false;
  if (S->Menu.Count == 0) return;
  // The remembered place wins over the form's focus only on re-entry or when both name the same
  // row; without a focus it is enough that the form matches.
  const bool UseMemory =
      RemembersForm(gEngine.Highlight, S->Form) && (ReEnter || S->Form->Focus == nullptr || FocusIsRemembered(*S));
  if (UseMemory && RestoreRemembered(S)) return;
  UINTN Index = 0;
  if (S->Form->Focus != nullptr && FindStatement(S->Menu, S->Form->Focus, &Index) && Selectable(*S, Index)) {
    Highlight(S, FirstPart(*S, Index));
    ScrollToShow(S, S->Highlight);
    return;
  }
  Index = NextSelectable(*S, 0);
  if (Index == NO_ENTRY) return;
  Highlight(S, Index);
  ScrollToShow(S, Index);
}

void MoveDown(SESSION* S) {
  if (S->Highlight == NO_ENTRY) return ScrollBy(S, 1, true);
  // Starting past the last part makes the down key leave a date or time at once rather than step
  // through its fields.
  const UINTN Next = NextSelectable(*S, LastPart(*S, S->Highlight) + 1);
  if (Next == NO_ENTRY) {
    ScrollTo(S, 0);
    Highlight(S, NextSelectable(*S, 0));
    ScrollToShow(S, S->Highlight);
    return;
  }
  Highlight(S, Next);
  ScrollToShow(S, Next);
}

void MoveUp(SESSION* S) {
  if (S->Highlight == NO_ENTRY) return ScrollBy(S, 1, false);
  const UINTN Previous = PreviousSelectable(*S, FirstPart(*S, S->Highlight));
  if (Previous == NO_ENTRY) {
    if (ScrollLine(*S) > 0) {
      ScrollTo(S, 0);
      return;
    }
    ScrollTo(S, MaxScroll(*S));
    Highlight(S, PreviousSelectable(*S, S->Menu.Count));
    return;
  }
  Highlight(S, Previous);
  if (LineOf(*S, Previous) < ScrollLine(*S)) {
    ScrollTo(S, LineOf(*S, Previous));
  } else {
    ScrollToShow(S, Previous);
  }
}

void PageDown(SESSION* S) {
  if (S->Highlight == NO_ENTRY) return ScrollBy(S, VisibleRows(S->Layout), true);
  const UINTN Scroll = ScrollLine(*S);
  const UINTN Max = MaxScroll(*S);
  if (Scroll >= Max) {
    Highlight(S, PreviousSelectable(*S, S->Menu.Count));
    ScrollToShow(S, S->Highlight);
    return;
  }
  const UINTN Rows = VisibleRows(S->Layout);
  ScrollTo(S, Scroll + Rows < Max ? Scroll + Rows : Max);
  const UINTN OnScreen = FirstSelectableOnScreen(*S);
  if (OnScreen != NO_ENTRY) Highlight(S, OnScreen);
  if (!IsEntryVisible(*S, S->Highlight)) ScrollToShow(S, S->Highlight);
}

void PageUp(SESSION* S) {
  if (S->Highlight == NO_ENTRY) return ScrollBy(S, VisibleRows(S->Layout), false);
  const UINTN Scroll = ScrollLine(*S);
  if (Scroll == 0) {
    Highlight(S, NextSelectable(*S, 0));
    ScrollToShow(S, S->Highlight);
    return;
  }
  const UINTN Rows = VisibleRows(S->Layout);
  ScrollTo(S, Scroll > Rows ? Scroll - Rows : 0);
  const UINTN OnScreen = FirstSelectableOnScreen(*S);
  if (OnScreen != NO_ENTRY) Highlight(S, OnScreen);
  if (!IsEntryVisible(*S, S->Highlight)) ScrollToShow(S, S->Highlight);
}

bool MoveLeft(SESSION* S) {
  MENU_ENTRY* E = HighlightedEntry(S);
  if (E == nullptr || !IsDateOrTime(*E) || E->Sequence == 0) return false;
  Highlight(S, S->Highlight - 1);
  return true;
}

bool MoveRight(SESSION* S) {
  MENU_ENTRY* E = HighlightedEntry(S);
  // Sequence 2 is the last part; the count test covers a menu that ends before it.
  if (E == nullptr || !IsDateOrTime(*E) || E->Sequence == 2 || S->Highlight + 1 >= S->Menu.Count) return false;
  Highlight(S, S->Highlight + 1);
  return true;
}
