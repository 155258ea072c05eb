/*
 * Draws a centred message box straight on the console-out protocol and reads keys from console-in.
 * ShowBoxUntilEnter measures the texts, fits the box to the screen, hands each row to DrawRow and
 * then blocks in WaitForKey until Enter. The box stays on the screen and the cursor stays off when
 * it returns.
 */
#include "portico/console_text.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// One row of the box: a left border, the text centred in Width, a right border.
void DrawRow(UINTN Column, UINTN Row, UINTN Width, CHAR16 Left, CHAR16 Fill, CHAR16 Right, const CHAR16* Text) {
  // Room for Width characters, the two borders and the terminating NUL.
  POOL_PTR<CHAR16> Line = AllocateArray<CHAR16>(Width + 3);
  if (!Line) return;
  const UINTN Length = Text == nullptr ? 0 : StrLen(Text);
  // Text must not be longer than Width, or this unsigned difference would wrap; ShowBoxUntilEnter
  // cuts its lines to fit. Five characters in a width of 10 get 2 blanks before and 3 after.
  const UINTN Before = (Width - Length) / 2;
  Line[0] = Left;
  for (UINTN I = 0; I < Width; ++I) Line[I + 1] = Fill;
  for (UINTN I = 0; I < Length; ++I) Line[1 + Before + I] = Text[I];
  Line[Width + 1] = Right;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  (void)Out->SetCursorPosition(Out, Column, Row);
  (void)Out->OutputString(Out, Line.Get());
}

}  // namespace

EFI_INPUT_KEY WaitForKey() {
  EFI_INPUT_KEY Key = {};
  for (;;) {
    UINTN Index = 0;
    (void)gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index);
    // The event can fire without a complete keystroke to read, for example for a shift key alone,
    // so a failed read goes back to waiting.
    if (!EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) return Key;
  }
}

void PrintAtCursor(const CHAR16* Text) { (void)gST->ConOut->OutputString(gST->ConOut, Text); }

void ShowBoxUntilEnter(UINTN Attribute, const CHAR16* const* Lines, UINTN LineCount) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  // These sizes stand in when the mode query fails.
  UINTN Columns = 80;
  UINTN Rows = 25;
  (void)Out->QueryMode(Out, static_cast<UINTN>(Out->Mode->Mode), &Columns, &Rows);
  UINTN Width = 0;
  for (UINTN I = 0; I < LineCount; ++I) {
    const UINTN Length = StrLen(Lines[I]);
    if (Length > Width) Width = Length;
  }
  // One blank column either side of the longest text, inside the borders, and
  // never wider than the screen.
  Width += 2;
  // For 80 columns, a longest text of 20 gives a width of 22 and a box of 24 starting at column
  // 28. A text of 100 would need 104 columns, so the width becomes 78.
  if (Width + 2 > Columns) Width = Columns < 2 ? 0 : Columns - 2;
  const UINTN Height = LineCount + 2;
  const UINTN Column = (Columns - (Width + 2)) / 2;
  // Three lines make a box 5 rows high, which starts at row 10 of 25. A box taller than the screen
  // starts at row 0.
  const UINTN Top = Rows > Height ? (Rows - Height) / 2 : 0;
  (void)Out->EnableCursor(Out, FALSE);
  (void)Out->SetAttribute(Out, Attribute);
  DrawRow(Column, Top, Width, BOXDRAW_DOWN_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_DOWN_LEFT, nullptr);
  for (UINTN I = 0; I < LineCount; ++I) {
    // A text wider than the box shows its start.
    const UINTN Length = StrLen(Lines[I]);
    // If the copy fails, DrawRow gets a null text and draws an empty row between the borders.
    POOL_PTR<CHAR16> Shown(StrnDup(Lines[I], Length < Width ? Length : Width));
    DrawRow(Column, Top + 1 + I, Width, BOXDRAW_VERTICAL, u' ', BOXDRAW_VERTICAL, Shown.Get());
  }
  DrawRow(Column, Top + Height - 1, Width, BOXDRAW_UP_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_UP_LEFT, nullptr);
  while (WaitForKey().UnicodeChar != CHAR_CARRIAGE_RETURN) {
  }
}
