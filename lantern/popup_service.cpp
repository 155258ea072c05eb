/*
 * Shows a modal message box and waits for one of its buttons. CreatePopup splits the text into
 * lines, sizes the box from the widest line and the button row, then loops: Paint draws the whole
 * box, ReadKey waits, and Answer moves the highlight or ends the loop. The console's attribute and
 * cursor are saved before the first paint and put back after the loop; the box itself stays on the
 * screen.
 */
#include "lantern/popup_service.h"

#include "lantern/colours.h"
#include "lantern/keys.h"
#include "lantern/layout.h"
#include "lantern/messages.h"
#include "lantern/screen_output.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

constexpr UINTN MAX_BUTTONS = 3;
constexpr CHAR16 MORE_LINES[] = u"......";
constexpr CHAR16 CUT_MARK[] = u"...";
// Rows the box needs beside the message: borders, title, separator, the row
// under the message and the buttons.
constexpr UINTN FRAME_ROWS = 7;

struct BUTTON {
  EFI_HII_POPUP_SELECTION Selection;
  POPUP_TEXT Label;
  CHAR16 Letter;  // the key that picks it directly
};

struct BUTTONS {
  BUTTON Button[MAX_BUTTONS];
  UINTN Count;
};

BUTTONS ButtonsOf(EFI_HII_POPUP_TYPE Type) {
  constexpr BUTTON OK = {EfiHiiPopupSelectionOk, POPUP_TEXT::OK_BUTTON, u'o'};
  constexpr BUTTON CANCEL = {EfiHiiPopupSelectionCancel, POPUP_TEXT::CANCEL_BUTTON, u'c'};
  constexpr BUTTON YES = {EfiHiiPopupSelectionYes, POPUP_TEXT::YES_BUTTON, u'y'};
  constexpr BUTTON NO = {EfiHiiPopupSelectionNo, POPUP_TEXT::NO_BUTTON, u'n'};
  switch (Type) {
    case EfiHiiPopupTypeOk:
      return {{OK}, 1};
    case EfiHiiPopupTypeOkCancel:
      return {{OK, CANCEL}, 2};
    case EfiHiiPopupTypeYesNo:
      return {{YES, NO}, 2};
    // CreatePopup has refused types past Yes/No/Cancel, so only that one arrives here.
    default:
      return {{YES, NO, CANCEL}, 3};
  }
}

// The message cut into lines at CR and LF (a CR LF pair is one break).
struct LINES {
  CHAR16_VIEW* Line;
  UINTN Count;
};

EFI_STATUS SplitLines(const CHAR16* Text, LINES* Lines) {
  // The first pass counts lines so that the array is allocated once, and it must break lines
  // exactly as the second pass does. In a CR LF pair only the LF counts, so "a", CR, LF, "b" makes
  // two lines. An empty text makes one empty line.
  UINTN Count = 1;
  for (const CHAR16* P = Text; *P != 0; ++P) {
    if (*P == CHAR_LINEFEED || (*P == CHAR_CARRIAGE_RETURN && P[1] != CHAR_LINEFEED)) ++Count;
  }
  Lines->Line = static_cast<CHAR16_VIEW*>(AllocateZeroPool(Count * sizeof(CHAR16_VIEW)));
  if (Lines->Line == nullptr) return EFI_OUT_OF_RESOURCES;
  Lines->Count = 0;
  const CHAR16* Start = Text;
  for (const CHAR16* P = Text;; ++P) {
    if (*P == 0 || *P == CHAR_LINEFEED || *P == CHAR_CARRIAGE_RETURN) {
      // The views point into Text, which must live as long as Lines.
      Lines->Line[Lines->Count++] = CHAR16_VIEW(Start, static_cast<UINTN>(P - Start));
      if (*P == 0) break;
      // Steps over the LF of a pair; otherwise it would add an empty line and overrun the count.
      if (*P == CHAR_CARRIAGE_RETURN && P[1] == CHAR_LINEFEED) ++P;
      Start = P + 1;
    }
  }
  return EFI_SUCCESS;
}

struct BOX {
  UINTN Left;
  UINTN Right;  // the right border's column
  UINTN Top;
  UINTN Bottom;  // the bottom border's row
  UINTN Width;   // cells between the borders
  UINTN Shown;   // message lines that fit
};

void PaintCentred(const BOX& Box, UINTN Row, CHAR16_VIEW Text) {
  // Text of 6 columns in a box of 20 starts 7 cells inside the left border; text too wide starts
  // right at the border.
  const UINTN Width = DisplayWidth(Text);
  (void)PaintText(Box.Left + 1 + (Width < Box.Width ? (Box.Width - Width) / 2 : 0), Row, 0, Text);
}

void PaintRule(const BOX& Box, UINTN Row, CHAR16 Left, CHAR16 Right) {
  PaintChar(Box.Left, Row, Left);
  for (UINTN Column = Box.Left + 1; Column < Box.Right; ++Column) PaintChar(Column, Row, BOXDRAW_HORIZONTAL);
  PaintChar(Box.Right, Row, Right);
}

// A line wider than the box keeps what fits with "..." after it.
EFI_STATUS PaintMessageLine(const BOX& Box, UINTN Row, CHAR16_VIEW Line) {
  if (DisplayWidth(Line) <= Box.Width) {
    PaintCentred(Box, Row, Line);
    return EFI_SUCCESS;
  }
  STRING_BUILDER Cut;
  // Three columns are kept back for the mark, and the subtraction must not wrap in a very narrow
  // box.
  const UINTN Keep = Box.Width > 3 ? Box.Width - 3 : 0;
  if (!Cut.TryAppend(Line.Sub(0, FitColumns(Line, Keep))) || !Cut.TryAppend(CUT_MARK)) return EFI_OUT_OF_RESOURCES;
  PaintCentred(Box, Row, CHAR16_VIEW(Cut.Text(), Cut.Length()));
  return EFI_SUCCESS;
}

// The buttons' columns: one centred, two at the thirds, three at the quarters.
void PaintButtons(const BOX& Box, const BUTTONS& Buttons, UINTN Current) {
  const UINTN Span = Box.Right - Box.Left + 1;
  for (UINTN I = 0; I < Buttons.Count; ++I) {
    const CHAR16_VIEW Label(Message(Buttons.Button[I].Label));
    // With Left 10 and Right 49 the span is 40, so two buttons centre on columns 23 and 36.
    const UINTN Centre = Box.Left + Span * (I + 1) / (Buttons.Count + 1);
    const UINTN Width = DisplayWidth(Label);
    // A label too wide for its place starts at the first cell inside the border, which also keeps
    // the subtraction from wrapping.
    const UINTN Column = Centre > Box.Left + Width / 2 ? Centre - Width / 2 : Box.Left + 1;
    SetAttribute(I == Current ? ATTR_HIGHLIGHT : ATTR_DIALOG);
    (void)PaintText(Column, Box.Bottom - 1, 0, Label);
  }
}

UINTN ButtonsWidth(const BUTTONS& Buttons) {
  UINTN Width = 0;
  for (UINTN I = 0; I < Buttons.Count; ++I) Width += DisplayWidth(Message(Buttons.Button[I].Label));
  // Two blank columns before, between and after the labels: 6 for two buttons.
  return Width + (Buttons.Count + 1) * 2;
}

EFI_STATUS Paint(EFI_HII_POPUP_STYLE Style, const LINES& Lines, const BUTTONS& Buttons, UINTN Current, const BOX& Box) {
  // Indexed by Style, so the order must follow the EFI_HII_POPUP_STYLE values; CreatePopup has
  // checked the range.
  static constexpr POPUP_TEXT TITLES[] = {POPUP_TEXT::INFO, POPUP_TEXT::WARNING, POPUP_TEXT::ERROR};
  // Needed on every pass, because PaintButtons may leave the highlight attribute set.
  SetAttribute(ATTR_DIALOG);
  PaintRule(Box, Box.Top, BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  for (UINTN Row = Box.Top + 1; Row < Box.Bottom; ++Row) {
    PaintChar(Box.Left, Row, BOXDRAW_VERTICAL);
    PaintBlanks(Box.Left + 1, Row, Box.Width);
    PaintChar(Box.Right, Row, BOXDRAW_VERTICAL);
  }
  PaintRule(Box, Box.Bottom, BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
  PaintCentred(Box, Box.Top + 1, Message(TITLES[Style]));
  PaintRule(Box, Box.Top + 2, BOXDRAW_VERTICAL_RIGHT, BOXDRAW_VERTICAL_LEFT);
  for (UINTN I = 0; I < Box.Shown; ++I) {
    EFI_STATUS Status = PaintMessageLine(Box, Box.Top + 3 + I, Lines.Line[I]);
    if (EFI_ERROR(Status)) return Status;
  }
  // This row is reserved even when all lines fit, and then stays blank.
  if (Box.Shown < Lines.Count) PaintCentred(Box, Box.Top + 3 + Box.Shown, MORE_LINES);
  PaintButtons(Box, Buttons, Current);
  return EFI_SUCCESS;
}

// The answer a key gives: the current button for Enter, a button by its letter.
bool Answer(const EFI_INPUT_KEY& Key, const BUTTONS& Buttons, UINTN* Current) {
  if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) return true;
  for (UINTN I = 0; I < Buttons.Count; ++I) {
    if (IsLetter(Key, Buttons.Button[I].Letter)) {
      *Current = I;
      return true;
    }
  }
  // Arrows stop at the first and last button. They return false, so the caller repaints with the
  // new highlight and waits for another key.
  if (Key.ScanCode == SCAN_RIGHT && *Current + 1 < Buttons.Count) ++*Current;
  if (Key.ScanCode == SCAN_LEFT && *Current > 0) --*Current;
  return false;
}

}  // namespace

EFI_STATUS EFIAPI CreatePopup(EFI_HII_POPUP_PROTOCOL*, EFI_HII_POPUP_STYLE PopupStyle, EFI_HII_POPUP_TYPE PopupType,
                              EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Message, EFI_HII_POPUP_SELECTION* UserSelection) {
  if (PopupStyle > EfiHiiPopupStyleError || PopupType > EfiHiiPopupTypeYesNoCancel || HiiHandle == nullptr ||
      Message == 0) {
    return EFI_INVALID_PARAMETER;
  }
  POOL_PTR<CHAR16> Text(FormString(HiiHandle, Message));
  if (!Text) return EFI_INVALID_PARAMETER;
  LINES Lines = {};
  EFI_STATUS Status = SplitLines(Text.Get(), &Lines);
  if (EFI_ERROR(Status)) return Status;
  // Frees the line array on every return from here on; the text it points into is held by Text.
  POOL_PTR<CHAR16_VIEW> OwnedLines(Lines.Line);

  SCREEN_AREA Console;
  Status = ConsoleArea(&Console);
  if (EFI_ERROR(Status)) return Status;
  const UINTN Columns = Console.Right;
  const UINTN Rows = Console.Bottom;
  // Besides refusing a console too small for the frame, this keeps the subtractions below from
  // wrapping.
  if (Columns < 4 || Rows <= FRAME_ROWS) return EFI_DEVICE_ERROR;
  const BUTTONS Buttons = ButtonsOf(PopupType);
  // The buttons set the least width, and longer message lines widen the box up to the console less
  // its two borders.
  UINTN Width = ButtonsWidth(Buttons);
  for (UINTN I = 0; I < Lines.Count; ++I) {
    if (DisplayWidth(Lines.Line[I]) > Width) Width = DisplayWidth(Lines.Line[I]);
  }
  if (Width > Columns - 2) Width = Columns - 2;
  const UINTN MaxLines = Rows - FRAME_ROWS;
  const UINTN Shown = Lines.Count < MaxLines ? Lines.Count : MaxLines;
  BOX Box;
  Box.Width = Width;
  Box.Shown = Shown;
  Box.Left = (Columns - 2 - Width) / 2;
  Box.Right = Box.Left + Width + 1;
  Box.Top = (Rows - FRAME_ROWS - Shown) / 2;
  // The box takes Shown + 6 rows, one fewer than FRAME_ROWS allows for, so it never reaches the
  // console's bottom row. On 25 rows with 18 lines shown, Top is 0 and Bottom is 23.
  Box.Bottom = Box.Top + Shown + 5;

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  // Copied now because painting changes the live Mode fields.
  const INT32 Attribute = Out->Mode->Attribute;
  const INT32 CursorColumn = Out->Mode->CursorColumn;
  const INT32 CursorRow = Out->Mode->CursorRow;
  const BOOLEAN CursorVisible = Out->Mode->CursorVisible;
  (void)Out->EnableCursor(Out, FALSE);
  UINTN Current = 0;
  for (;;) {
    Status = Paint(PopupStyle, Lines, Buttons, Current, Box);
    if (EFI_ERROR(Status) || UserSelection == nullptr) break;
    EFI_INPUT_KEY Key;
    Status = ReadKey(&Key);
    // A failed read leaves UserSelection unwritten, but the console state is still restored below.
    if (EFI_ERROR(Status)) break;
    if (Answer(Key, Buttons, &Current)) {
      *UserSelection = Buttons.Button[Current].Selection;
      break;
    }
  }
  (void)Out->SetAttribute(Out, static_cast<UINTN>(Attribute));
  (void)Out->SetCursorPosition(Out, static_cast<UINTN>(CursorColumn), static_cast<UINTN>(CursorRow));
  (void)Out->EnableCursor(Out, CursorVisible);
  return Status;
}
