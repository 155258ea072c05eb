/*
 * Draws a bordered box of text lines and, if asked, waits for one key. ShowDialog measures the
 * lines, centres the box in the area, paints it row by row, then restores the text attribute and
 * cursor it found. What the box covered is not repainted. ShowMessage shows the same box again
 * after each key until Enter comes or the read fails.
 */
#include "lantern/dialog.h"

#include "lantern/colours.h"
#include "lantern/engine.h"
#include "lantern/keys.h"
#include "lantern/messages.h"
#include "lantern/screen_output.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

SCREEN_AREA DialogArea() {
  // A zero width means the engine has no layout to centre in, so the console's own area is asked
  // for, starting from 80 by 25.
  if (gEngine.Layout.Width != 0) return gEngine.Layout.Area;
  SCREEN_AREA Console = {0, 80, 0, 25};
  (void)ConsoleArea(&Console);
  return Console;
}

void PaintBorderRow(UINTN Left, UINTN Right, UINTN Row, CHAR16 First, CHAR16 Last) {
  PaintChar(Left, Row, First);
  for (UINTN Column = Left + 1; Column < Right; ++Column) PaintChar(Column, Row, BOXDRAW_HORIZONTAL);
  PaintChar(Right, Row, Last);
}

}  // namespace

EFI_STATUS ShowDialog(EFI_INPUT_KEY* Key, const CHAR16* const* Lines, UINTN Count) {
  const SCREEN_AREA Area = DialogArea();
  const UINTN Width = Area.Right - Area.Left;
  if (Width < 3 || Area.Bottom - Area.Top < 3) return EFI_DEVICE_ERROR;
  UINTN Largest = 0;
  for (UINTN I = 0; I < Count; ++I) {
    const UINTN Columns = DisplayWidth(Lines[I]) + 1;
    if (Columns > Largest) Largest = Columns;
  }
  if (Largest > Width - 2) Largest = Width - 2;
  // In an 80-column area starting at 0, with Largest 20, Left is (78 - 20) / 2 + 1 = 30 and Right
  // is 51, which leaves 20 columns between the borders.
  const UINTN Left = Area.Left + ((Width - 2) - Largest) / 2 + 1;
  const UINTN Right = Left + Largest + 1;
  const UINTN Height = Area.Bottom - 2 - Area.Top;
  // In 25 rows, 4 lines give (23 - 6) / 2 = 8; a box too tall to centre starts at the area's top.
  const UINTN Top = Area.Top + (Height > Count + 2 ? (Height - (Count + 2)) / 2 : 0);

  const UINTN Attribute = CurrentAttribute();
  const BOOLEAN Cursor = gST->ConOut->Mode->CursorVisible;
  (void)gST->ConOut->EnableCursor(gST->ConOut, FALSE);
  SetAttribute(ATTR_DIALOG);
  PaintBorderRow(Left, Right, Top, BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  for (UINTN I = 0; I < Count; ++I) {
    const UINTN Row = Top + 1 + I;
    CHAR16_VIEW Text(Lines[I]);
    const bool Highlighted = !Text.IsEmpty() && Text[0] == u' ';
    if (Highlighted) Text = Text.From(1);
    Text = Text.Sub(0, FitColumns(Text, Largest));
    SetAttribute(ATTR_DIALOG);
    PaintChar(Left, Row, BOXDRAW_VERTICAL);
    // Clears the whole inside first, since centred text can leave both ends of the row unpainted.
    PaintBlanks(Left + 1, Row, Largest);
    PaintChar(Right, Row, BOXDRAW_VERTICAL);
    if (Highlighted) SetAttribute(ATTR_HIGHLIGHT);
    (void)PaintText(Left + 1 + (Largest - DisplayWidth(Text)) / 2, Row, 0, Text);
  }
  SetAttribute(ATTR_DIALOG);
  PaintBorderRow(Left, Right, Top + Count + 1, BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
  const EFI_STATUS Status = Key != nullptr ? ReadKey(Key) : EFI_SUCCESS;
  SetAttribute(Attribute);
  (void)gST->ConOut->EnableCursor(gST->ConOut, Cursor);
  return Status;
}

void ShowMessage(const CHAR16* Message) {
  // The parameter hides the function Message, hence the leading colons.
  const CHAR16* Lines[] = {u"", Message, ::Message(DISPLAY_TEXT::PRESS_ENTER), u""};
  EFI_INPUT_KEY Key = {};
  while (!EFI_ERROR(ShowDialog(&Key, Lines, sizeof(Lines) / sizeof(Lines[0]))) &&
         Key.UnicodeChar != CHAR_CARRIAGE_RETURN) {
  }
}
