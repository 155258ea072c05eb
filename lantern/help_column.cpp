/*
 * Paints the highlighted entry's help beside the menu. PaintHelp clears the column, collects the
 * text, counts its wrapped lines and splits them into pages, then wraps the text again from the
 * start and prints the lines of the current page. Both passes must use the same width, or the
 * pages would not match the lines. HelpPages is left in the session for the key loop, which
 * changes HelpPage.
 */
#include "lantern/help_column.h"

#include "lantern/colours.h"
#include "lantern/messages.h"
#include "lantern/screen_output.h"
#include "lantern/value_text.h"
#include "lantern/wrap_line.h"

namespace {

// Below this many rows a page would have no room between its marks.
constexpr UINTN MIN_PAGED_ROWS = 3;

// The help of Entry, with the could-not-read note for a date or time part.
bool BuildHelp(const MENU_ENTRY& Entry, STRING_BUILDER* Help) {
  if (!IsSelectable(Entry)) return true;
  // The help id ends at byte 6 of a statement opcode, after the two-byte header and the prompt id;
  // a shorter opcode has none.
  POOL_PTR<CHAR16> Text(Entry.Op.Length() >= 6 ? FormString(Entry.HiiHandle, Entry.Op.Help()) : nullptr);
  if (Text && !Help->TryAppend(Text.Get())) return false;
  const bool IsTime = Entry.Op.Code() == EFI_IFR_TIME_OP;
  if (IsDateOrTime(Entry) && IsUnreadablePart(Entry.Statement->Value, IsTime, Entry.Sequence)) {
    return Help->TryAppend(Message(DISPLAY_TEXT::DATE_TIME_FAIL));
  }
  return true;
}

struct PAGE {
  UINTN First;  // the first help line shown
  UINTN Lines;
  bool Up;    // "More (U/u)" on the first row
  bool Down;  // "More (D/d)" on the last row
};

// The first and last pages give one row to a mark, those between give two. With 20 lines and 8
// rows the first takes 7, leaving 13, and 2 + (13 - 7 + 5) / 6 makes 3 pages of 7, 6 and 7 lines.
// Below 3 rows there is one page and the rest is cut.
UINTN CountPages(UINTN Lines, UINTN Rows) {
  if (Lines <= Rows || Rows < MIN_PAGED_ROWS) return 1;
  const UINTN AfterFirst = Lines - (Rows - 1);
  if (AfterFirst <= Rows - 1) return 2;
  return 2 + (AfterFirst - (Rows - 1) + (Rows - 3)) / (Rows - 2);
}

PAGE PageOf(UINTN Page, UINTN Pages, UINTN Lines, UINTN Rows) {
  if (Pages == 1) return {0, Lines < Rows ? Lines : Rows, false, false};
  const bool Last = Page + 1 == Pages;
  const UINTN First = Page == 0 ? 0 : (Rows - 1) + (Page - 1) * (Rows - 2);
  UINTN Count = Page == 0 || Last ? Rows - 1 : Rows - 2;
  if (Count > Lines - First) Count = Lines - First;
  return {First, Count, Page != 0, !Last};
}

void PaintMark(const LAYOUT& L, UINTN Row, DISPLAY_TEXT Text) {
  const CHAR16_VIEW Mark(Message(Text));
  const UINTN Width = DisplayWidth(Mark);
  const UINTN Offset = Width < L.HelpWidth ? (L.HelpWidth - Width) / 2 : 0;
  SetAttribute(ATTR_MORE);
  (void)PaintText(HelpColumn(L) + Offset, Row, 0, Mark.Sub(0, FitColumns(Mark, L.HelpWidth)));
}

}  // namespace

void PaintHelp(SESSION* Session) {
  const LAYOUT& L = Session->Layout;
  if (L.Modal) return;
  const UINTN Rows = VisibleRows(L);
  const UINTN Top = L.MenuTop + 1;
  const UINTN Column = HelpColumn(L);
  ClearRectangle(Column, L.Area.Right, Top, Top + Rows, ATTR_SUBTITLE);
  STRING_BUILDER Help;
  // If memory runs out, the text collected so far is shown.
  if (Session->Highlight != NO_ENTRY) (void)BuildHelp(Session->Menu.Entries[Session->Highlight], &Help);
  const CHAR16_VIEW Text(Help.Text(), Help.Length());
  const UINTN Width = L.HelpWidth - 1;
  const UINTN Lines = CountWrappedLines(Text, Width);
  Session->HelpPages = CountPages(Lines, Rows);
  // The new entry's help may have fewer pages than the last one's. CountPages returns at least 1,
  // so the subtraction cannot wrap.
  if (Session->HelpPage >= Session->HelpPages) Session->HelpPage = Session->HelpPages - 1;
  const PAGE Page = PageOf(Session->HelpPage, Session->HelpPages, Lines, Rows);

  WRAP_CURSOR Cursor;
  WRAPPED_LINE Line;
  UINTN Index = 0;
  UINTN Row = Top + (Page.Up ? 1 : 0);
  SetAttribute(ATTR_SUBTITLE);
  while (Index < Page.First + Page.Lines && WrapLine(Text, Width, &Cursor, &Line)) {
    // Where a line starts is known only by wrapping those before it, so earlier lines are wrapped
    // and skipped.
    if (Index++ < Page.First) continue;
    (void)PaintText(Column, Row++, L.HelpWidth, Line.Text, Line.Glyph);
  }
  // The marks come last because PaintMark changes the attribute the help lines are printed with.
  if (Page.Up) PaintMark(L, Top, DISPLAY_TEXT::MORE_UP);
  if (Page.Down) PaintMark(L, Top + Rows - 1, DISPLAY_TEXT::MORE_DOWN);
}
