/*
 * Repaints the footer from the session's state: it clears the box, places the hot keys from the
 * bottom right upwards, and then adds the hints for the highlighted statement. Everything sits on
 * a grid of three cells per row, where RowB is the lower hint row and RowA the footer's top row.
 * The hints depend on the statement's opcode and on whether it is being edited. Later texts
 * overwrite earlier ones, so the order of painting matters.
 */
#include "lantern/key_help.h"

#include "lantern/colours.h"
#include "lantern/messages.h"
#include "lantern/numeric_range.h"
#include "lantern/screen_output.h"
#include "platform/runtime/list.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// The layout sizes the footer by the same number of hot keys per row; the two must change
// together.
constexpr UINTN HOT_KEYS_PER_ROW = 3;

// The cell grid for one repaint. It refers to the session's layout instead of copying it, so it
// must not outlive that layout.
struct FOOTER {
  const LAYOUT& L;
  UINTN Column[3];  // c1, c2, c3
  UINTN Width[3];
  UINTN RowA;
  UINTN RowB;
};

enum CELL : UINTN { C1, C2, C3 };

// A text may run on into the next cell, which is painted after it and so
// wins where both have something; nothing passes the footer's right edge.
void Put(const FOOTER& F, CELL Cell, UINTN Row, CHAR16_VIEW Text) {
  // Columns from the start of the cell to the footer's right edge, with the last column of the
  // area left out.
  const UINTN Room = F.L.Area.Right - 1 - F.Column[Cell];
  (void)PaintText(F.Column[Cell], Row, F.Width[Cell], Text.Sub(0, FitColumns(Text, Room)));
}

// Hot-key texts keep to their cells.
void PutCut(const FOOTER& F, CELL Cell, UINTN Row, CHAR16_VIEW Text) {
  (void)PaintText(F.Column[Cell], Row, F.Width[Cell], Text.Sub(0, FitColumns(Text, F.Width[Cell])));
}

// Arrows directly in front of "=Move Highlight".
void PutMoveHighlight(const FOOTER& F, bool FourArrows) {
  STRING_BUILDER Text;
  // Up and down stand first so that the short form can take just the first two. If memory runs out
  // the hint is simply left out.
  const CHAR16 Arrows[] = {ARROW_UP, ARROW_DOWN, ARROW_RIGHT, ARROW_LEFT, 0};
  if (Text.TryAppend(CHAR16_VIEW(Arrows, FourArrows ? 4 : 2)) &&
      Text.TryAppend(Message(DISPLAY_TEXT::MOVE_HIGHLIGHT))) {
    Put(F, C1, F.RowB, CHAR16_VIEW(Text.Text(), Text.Length()));
  }
}

// Fills each row from right to left and the rows upwards: with Bottom at 25, keys 0 to 2 go to row
// 21 and key 3 to row 20. The layout gives the footer count / 3 + 4 rows, so the top row holds at
// most two hot keys and its first cell stays free for the adjust hint.
void PutHotKeys(const SESSION& Session, const FOOTER& F) {
  const LIST_ENTRY* Head = &Session.Form->HotKeys;
  UINTN K = 0;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink, ++K) {
    const auto* HotKey = BASE_CR(Link, DISPLAY_HOT_KEY, Link);
    static constexpr CELL CELLS[HOT_KEYS_PER_ROW] = {C3, C2, C1};
    const UINTN Row = F.L.Area.Bottom - K / HOT_KEYS_PER_ROW - 4;
    // Stops at the top of the footer should the list hold more keys than the layout made room for.
    if (Row < F.RowA) break;
    const CELL Cell = CELLS[K % HOT_KEYS_PER_ROW];
    // Hot keys are not offered during an edit. A key without a text still uses up its cell, so the
    // others keep their places.
    if (Session.Editing || HotKey->HelpText == nullptr) {
      PaintBlanks(F.Column[Cell], Row, F.Width[Cell]);
    } else {
      PutCut(F, Cell, Row, HotKey->HelpText);
    }
  }
}

void PutExit(const SESSION& Session, const FOOTER& F, DISPLAY_TEXT Text) {
  // Escape does nothing on the front page, so it is not offered there.
  if (Session.Layout.Style == DISPLAY_STYLE::FRONT_PAGE) return;
  Put(F, C3, F.RowB, Message(Text));
}

// Dates and times get all four arrows, as their parts lie side by side; the other statements get
// up and down only.
void PutBrowsing(const SESSION& Session, const FOOTER& F, const MENU_ENTRY& Entry) {
  const UINT8 Code = Entry.Op.Code();
  switch (Code) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_ORDERED_LIST_OP:
    case EFI_IFR_NUMERIC_OP:
      PutMoveHighlight(F, false);
      Put(F, C2, F.RowB, Message(DISPLAY_TEXT::SELECT_ENTRY));
      // A step of zero leaves '+' and '-' with nothing to do, so they are not shown.
      if (Code == EFI_IFR_NUMERIC_OP && NumericRangeOf(Entry.Op).Step != 0) {
        Put(F, C1, F.RowA, Message(DISPLAY_TEXT::ADJUST_VALUE));
      }
      break;
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
      PutMoveHighlight(F, true);
      Put(F, C2, F.RowB, Message(DISPLAY_TEXT::SELECT_ENTRY));
      Put(F, C1, F.RowA, Message(DISPLAY_TEXT::ADJUST_VALUE));
      break;
    case EFI_IFR_CHECKBOX_OP:
      PutMoveHighlight(F, false);
      Put(F, C2, F.RowB, Message(DISPLAY_TEXT::TOGGLE_CHECKBOX));
      break;
    default:
      PutMoveHighlight(F, false);
      // Texts and subtitles offer nothing to select, so they get only the move hint.
      if (Code != EFI_IFR_SUBTITLE_OP && Code != EFI_IFR_TEXT_OP) {
        Put(F, C2, F.RowB, Message(DISPLAY_TEXT::SELECT_ENTRY));
      }
      break;
  }
  PutExit(Session, F, DISPLAY_TEXT::ESC_EXIT);
}

void PutEditing(const SESSION& Session, const FOOTER& F, const MENU_ENTRY& Entry) {
  const UINT8 Code = Entry.Op.Code();
  // A reference gets no hints here, not even the exit one.
  if (Code == EFI_IFR_REF_OP) return;
  Put(F, C2, F.RowB, Message(DISPLAY_TEXT::COMPLETE_ENTRY));
  PutExit(Session, F, DISPLAY_TEXT::EXIT_ENTRY);
  switch (Code) {
    case EFI_IFR_NUMERIC_OP:
      Put(F, C2, F.RowA,
          Message(NumericRangeOf(Entry.Op).Display == NUMERIC_DISPLAY::HEX ? DISPLAY_TEXT::HEX_INPUTS
                                                                           : DISPLAY_TEXT::DECIMAL_INPUTS));
      break;
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
      Put(F, C2, F.RowA, Message(DISPLAY_TEXT::DECIMAL_INPUTS));
      break;
    case EFI_IFR_ORDERED_LIST_OP:
      // An ordered list uses the top row's outer cells for moving an option; the hot keys that may
      // share that row have already been blanked for the edit.
      PutMoveHighlight(F, false);
      Put(F, C1, F.RowA, Message(DISPLAY_TEXT::MOVE_SELECTION_UP));
      Put(F, C3, F.RowA, Message(DISPLAY_TEXT::MOVE_SELECTION_DOWN));
      break;
    case EFI_IFR_ONE_OF_OP:
      PutMoveHighlight(F, false);
      break;
    default:
      break;
  }
}

}  // namespace

void PaintKeyHelp(const SESSION& Session) {
  const LAYOUT& L = Session.Layout;
  if (L.Modal) return;
  const UINTN T = L.Third;
  // With an 80-column area at column 0, Third is 26: the cells start at 2, 26 and 52 and are 24,
  // 26 and 27 wide. The last one ends at column 78, which leaves column 79 untouched.
  const FOOTER F = {L,
                    {L.Area.Left + 2, L.Area.Left + T, L.Area.Left + 2 * T},
                    {T - 2, T, L.Width - 2 * T - 1},
                    L.Area.Bottom - L.FooterRows,
                    L.Area.Bottom - 3};
  ClearRectangle(L.Area.Left + 1, L.Area.Right - 1, F.RowA, F.RowB + 1, ATTR_HIGHLIGHT);
  PutHotKeys(Session, F);
  // Highlight must be compared with NO_ENTRY before it is used as an index. Without a highlighted
  // entry only the exit hint is shown.
  const MENU_ENTRY* Entry = Session.Highlight == NO_ENTRY ? nullptr : &Session.Menu.Entries[Session.Highlight];
  if (Entry == nullptr) {
    PutExit(Session, F, DISPLAY_TEXT::ESC_EXIT);
  } else if (Session.Editing) {
    PutEditing(Session, F, *Entry);
  } else {
    PutBrowsing(Session, F, *Entry);
  }
}
