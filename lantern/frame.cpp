/*
 * Paints what surrounds the menu, with positions taken from the session's layout. PaintFrame
 * clears the area when needed, then paints the framed style or the front page, and ends with the
 * changed mark. Area.Right and Area.Bottom lie one past the last column and row. Both styles stop
 * above the area's last row, which belongs to the status line and ShowStatus.
 */
#include "lantern/frame.h"

#include "lantern/colours.h"
#include "lantern/engine.h"
#include "lantern/messages.h"
#include "lantern/screen_output.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr CHAR16 INPUT_ERROR_MARK[] = u"!!";

// A border row: Left corner, horizontal line, right corner.
void PaintBorder(const LAYOUT& L, UINTN Row, CHAR16 LeftCorner, CHAR16 RightCorner) {
  // With an area from column 0 to 80 the corners land in columns 0 and 79 and the line fills 1 to
  // 78.
  PaintChar(L.Area.Left, Row, LeftCorner);
  for (UINTN Column = L.Area.Left + 1; Column + 1 < L.Area.Right; ++Column) PaintChar(Column, Row, BOXDRAW_HORIZONTAL);
  PaintChar(L.Area.Right - 1, Row, RightCorner);
}

void PaintSides(const LAYOUT& L, UINTN Row) {
  PaintChar(L.Area.Left, Row, BOXDRAW_VERTICAL);
  // The blanks between the sides erase what an earlier form left in this row.
  PaintBlanks(L.Area.Left + 1, Row, L.Width - 2);
  PaintChar(L.Area.Right - 1, Row, BOXDRAW_VERTICAL);
}

void PaintTitle(const SESSION& Session) {
  const LAYOUT& L = Session.Layout;
  const UINTN Row = L.Area.Top + 1;
  PaintSides(L, Row);
  POOL_PTR<CHAR16> Title(FormString(Session.Form->HiiHandle, Session.Form->TitleId));
  // The sides are already painted, so a form without a title still has a closed box.
  if (!Title) return;
  const CHAR16_VIEW Text(Title.Get());
  const UINTN Columns = DisplayWidth(Text);
  // Centred; a title wider than the frame starts inside it and is cut at its right border.
  UINTN Start = (L.Area.Left + L.Area.Right) > Columns + 1 ? (L.Area.Left + L.Area.Right - (Columns + 1)) / 2 : 0;
  // In an area from 0 to 80 a title of 19 columns starts at (80 - 20) / 2 = 30. One of 90 columns
  // gives 0, is moved to 1 to spare the left border, and is cut to 78 columns.
  if (Start < L.Area.Left + 1) Start = L.Area.Left + 1;
  const UINTN Room = L.Area.Right - 1 - Start;
  (void)PaintText(Start, Row, 0, Text.Sub(0, FitColumns(Text, Room)));
}

void PaintFramed(const SESSION& Session) {
  const LAYOUT& L = Session.Layout;
  SetAttribute(ATTR_FRAME);
  PaintBorder(L, L.Area.Top, BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  PaintTitle(Session);
  PaintBorder(L, L.Area.Top + 2, BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
  // FooterRows includes the lower border and the status line. With Bottom 25 and FooterRows 4 the
  // borders are in rows 20 and 23, the sides in 21 and 22, and the status line in 24.
  PaintBorder(L, L.Area.Bottom - L.FooterRows - 1, BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  for (UINTN Row = L.Area.Bottom - L.FooterRows; Row + 2 < L.Area.Bottom; ++Row) PaintSides(L, Row);
  PaintBorder(L, L.Area.Bottom - 2, BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
}

void PaintFrontPage(const SESSION& Session) {
  const LAYOUT& L = Session.Layout;
  ClearRectangle(L.Area.Left, L.Area.Right, L.Area.Top, L.Area.Top + BANNER_ROWS, ATTR_SUBTITLE);
  // With Left 0 and Width 80 the three banners start in columns 1, 26 and 53. Each is cut only at
  // the area's right edge, so a long one is overwritten by the next in its row.
  const UINTN Columns[BANNER_ALIGNMENTS] = {L.Area.Left + 1, L.Area.Left + L.Width / 3, L.Area.Left + 2 * L.Width / 3};
  for (UINTN Row = 0; Row < BANNER_ROWS; ++Row) {
    for (UINTN Alignment = 0; Alignment < BANNER_ALIGNMENTS; ++Alignment) {
      POOL_PTR<CHAR16> Text(FormString(Session.Form->HiiHandle, Session.Banners.Title[Row][Alignment]));
      if (!Text) continue;
      const CHAR16_VIEW Banner(Text.Get());
      (void)PaintText(Columns[Alignment], L.Area.Top + Row, 0,
                      Banner.Sub(0, FitColumns(Banner, L.Area.Right - Columns[Alignment])));
    }
  }
  // The cleared footer ends before the last row, which keeps the status line.
  ClearRectangle(L.Area.Left, L.Area.Right, L.Area.Bottom - L.FooterRows - 1, L.Area.Bottom - 1, ATTR_HIGHLIGHT);
}

}  // namespace

void ShowStatus(const LAYOUT& L, STATUS_MARK Mark, bool On) {
  const bool Error = Mark == STATUS_MARK::INPUT_ERROR;
  const CHAR16* Text = Error ? INPUT_ERROR_MARK : Message(DISPLAY_TEXT::CONFIGURATION_CHANGED);
  // The two marks start one and two thirds along the line, so they have separate places.
  const UINTN Column = L.Area.Left + (Error ? L.Third : 2 * L.Third);
  const UINTN Row = L.Area.Bottom - 1;
  // A narrow area cuts the mark at its right edge.
  const CHAR16_VIEW Whole(Text);
  // Showing and erasing use the same cut text, so erasing blanks just the columns the mark took.
  const CHAR16_VIEW Shown = Whole.Sub(0, FitColumns(Whole, L.Area.Right - Column));
  if (On) {
    SetAttribute(Error ? ATTR_ERROR_MARK : ATTR_CHANGED);
    (void)PaintText(Column, Row, 0, Shown);
  } else {
    SetAttribute(ATTR_CLEAR);
    PaintBlanks(Column, Row, DisplayWidth(Shown));
  }
}

void PaintFrame(const SESSION& Session) {
  const LAYOUT& L = Session.Layout;
  // A modal form gets no frame to paint over the old screen, so its area is cleared on each full
  // paint.
  if (gEngine.ClearScreen || L.Modal) {
    // The console clears its whole screen itself, bottom-right cell included,
    // which printing cannot reach without scrolling.
    SCREEN_AREA Console;
    // The console's own clear is used only when the area is the whole console; otherwise it would
    // wipe what lies outside the area.
    if (!EFI_ERROR(ConsoleArea(&Console)) && Console.Left == L.Area.Left && Console.Right == L.Area.Right &&
        Console.Top == L.Area.Top && Console.Bottom == L.Area.Bottom) {
      SetAttribute(ATTR_CLEAR);
      (void)gST->ConOut->ClearScreen(gST->ConOut);
    } else {
      ClearRectangle(L.Area.Left, L.Area.Right, L.Area.Top, L.Area.Bottom, ATTR_CLEAR);
    }
    // The request is used up here, so later paints of an unframed clear are not repeated until
    // CloseDisplay asks again.
    gEngine.ClearScreen = false;
  }
  if (!L.Modal) {
    if (L.Style == DISPLAY_STYLE::FRONT_PAGE) {
      PaintFrontPage(Session);
    } else {
      PaintFramed(Session);
    }
  }
  ShowStatus(L, STATUS_MARK::CHANGED, Session.Form->Modified != FALSE);
}
