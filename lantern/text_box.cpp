/*
 * Runs a modal one-line text editor in a box over the menu. ReadTextBox allocates the buffer, has
 * PlaceBox and PaintBox set up the frame once, then repaints the input line before each key and
 * applies the key to the buffer. Length and Cursor describe the text between keys, with Cursor
 * never beyond Length and Length never beyond the maximum. Each way out of the key loop passes
 * through the same restoring of attribute and cursor.
 */
#include "lantern/text_box.h"

#include "lantern/colours.h"
#include "lantern/dialog.h"
#include "lantern/keys.h"
#include "lantern/messages.h"
#include "lantern/screen_output.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

struct BOX {
  UINTN Left;
  UINTN Right;  // inclusive
  UINTN Top;
  UINTN Width;  // cells between the borders
};

// The wider of the prompt and the longest text plus one cell sets the width, capped so that both
// borders fit. With a prompt of 20, MaxLength 30 and a layout 80 wide, Width is 31, Left is 23
// cells into the area and Right is 55.
BOX PlaceBox(const LAYOUT& L, UINTN PromptWidth, UINTN MaxLength) {
  UINTN Width = PromptWidth > MaxLength + 1 ? PromptWidth : MaxLength + 1;
  if (Width > L.Width - 2) Width = L.Width - 2;
  BOX Box;
  Box.Width = Width;
  Box.Left = L.Area.Left + (L.Width - (Width + 2)) / 2;
  Box.Right = Box.Left + Width + 1;
  const UINTN Rows = L.MenuBottom - L.MenuTop;
  constexpr UINTN HEIGHT = 6;  // borders, a blank, the prompt, the input line, a blank
  Box.Top = L.MenuTop + (Rows > HEIGHT ? (Rows - HEIGHT) / 2 : 0);
  return Box;
}

void PaintBox(const BOX& Box, const CHAR16* Prompt) {
  SetAttribute(ATTR_DIALOG);
  for (UINTN Line = 0; Line < 6; ++Line) {
    const UINTN Row = Box.Top + Line;
    const bool Edge = Line == 0 || Line == 5;
    PaintChar(Box.Left, Row, Edge ? (Line == 0 ? BOXDRAW_DOWN_RIGHT : BOXDRAW_UP_RIGHT) : BOXDRAW_VERTICAL);
    for (UINTN Column = Box.Left + 1; Column < Box.Right; ++Column) {
      PaintChar(Column, Row, Edge ? BOXDRAW_HORIZONTAL : u' ');
    }
    PaintChar(Box.Right, Row, Edge ? (Line == 0 ? BOXDRAW_DOWN_LEFT : BOXDRAW_UP_LEFT) : BOXDRAW_VERTICAL);
  }
  const CHAR16_VIEW Text(Prompt);
  // A prompt wider than the box is cut here, which also keeps the centring subtraction below from
  // going negative.
  const CHAR16_VIEW Shown = Text.Sub(0, FitColumns(Text, Box.Width));
  (void)PaintText(Box.Left + 1 + (Box.Width - DisplayWidth(Shown)) / 2, Box.Top + 2, 0, Shown);
}

// The input line: as much of the text as fits, scrolled so that the cursor
// (at the end while typing) stays in view.
void PaintInput(const BOX& Box, const CHAR16* Text, UINTN Length, UINTN Cursor, bool Secret) {
  const UINTN Field = Box.Width > 2 ? Box.Width - 2 : 1;
  // Scrolls just far enough to keep the cursor in the last cell: with Field 29 and Cursor 30,
  // First is 2 and the cursor lands on cell 28, counted from 0.
  const UINTN First = Cursor >= Field ? Cursor - Field + 1 : 0;
  CHAR16 Shown[65];
  const UINTN Row = Box.Top + 3;
  SetAttribute(ATTR_HIGHLIGHT);
  UINTN Column = Box.Left + 2;
  UINTN Count = 0;
  for (UINTN I = First; I < Length && I - First < Field; ++I) {
    Shown[Count++] = Secret ? u'*' : Text[I];
    // Shown takes 64 characters at a time, so a longer field is painted in pieces, with Column
    // moving on by what each piece covered.
    if (Count == 64) {
      Column += PaintText(Column, Row, 0, CHAR16_VIEW(Shown, Count));
      Count = 0;
    }
  }
  (void)PaintText(Column, Row, Box.Left + 2 + Field - Column, CHAR16_VIEW(Shown, Count));
  SecureZeroMem(Shown, sizeof(Shown));
  (void)gST->ConOut->SetCursorPosition(gST->ConOut, Box.Left + 2 + (Cursor - First), Row);
}

}  // namespace

EFI_STATUS ReadTextBox(const LAYOUT& Layout, const TEXT_BOX_REQUEST& Request, CHAR16** Text) {
  *Text = nullptr;
  const UINTN Max = Request.MaxLength;
  // One character more than the maximum, zeroed, so the text stays terminated even at full length.
  const UINTN Size = (Max + 1) * sizeof(CHAR16);
  auto* Buffer = static_cast<CHAR16*>(AllocateZeroPool(Size));
  if (Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  UINTN Length = 0;
  if (Request.Initial != nullptr) {
    while (Length < Max && Request.Initial[Length] != 0) {
      Buffer[Length] = Request.Initial[Length];
      ++Length;
    }
  }
  UINTN Cursor = Length;
  const BOX Box = PlaceBox(Layout, DisplayWidth(Request.Prompt), Max);
  // Saved before the first painting, since PaintBox and PaintInput both change the attribute and
  // the cursor is switched on below.
  const UINTN Attribute = CurrentAttribute();
  const BOOLEAN Visible = gST->ConOut->Mode->CursorVisible;
  PaintBox(Box, Request.Prompt);
  (void)gST->ConOut->EnableCursor(gST->ConOut, TRUE);
  // Stays an error unless Enter accepts the text, so Escape, a failed key read and a short text
  // all reach the wipe and free below.
  EFI_STATUS Status = EFI_DEVICE_ERROR;
  for (;;) {
    PaintInput(Box, Buffer, Length, Cursor, Request.Secret);
    EFI_INPUT_KEY Key;
    if (EFI_ERROR(ReadKey(&Key)) || Key.ScanCode == SCAN_ESC) break;
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      if (Length >= Request.MinLength) {
        Status = EFI_SUCCESS;
      } else {
        (void)gST->ConOut->EnableCursor(gST->ConOut, FALSE);
        ShowMessage(Message(DISPLAY_TEXT::ENTER_ENOUGH));
      }
      break;
    }
    if (Key.UnicodeChar == CHAR_BACKSPACE) {
      if (Cursor == 0) continue;
      // Closes the gap from the right: "abcd" with Cursor 2 becomes "acdd", and the new terminator
      // makes it "acd". The ranges overlap, so the copy must behave like a move.
      CopyMem(Buffer + Cursor - 1, Buffer + Cursor, (Length - Cursor) * sizeof(CHAR16));
      Buffer[--Length] = 0;
      --Cursor;
    } else if (Key.ScanCode == SCAN_DELETE) {
      if (Cursor == Length) continue;
      CopyMem(Buffer + Cursor, Buffer + Cursor + 1, (Length - Cursor - 1) * sizeof(CHAR16));
      Buffer[--Length] = 0;
    } else if (Key.ScanCode == SCAN_LEFT) {
      if (Cursor > 0) --Cursor;
    } else if (Key.ScanCode == SCAN_RIGHT) {
      if (Cursor < Length) ++Cursor;
    } else if (Key.ScanCode == SCAN_NULL && Key.UnicodeChar >= u' ' && Length < Max) {
      // Shifts from the end backwards so that no character is overwritten before it is moved.
      // Length < Max guarantees room for the extra character and its terminator.
      for (UINTN I = Length; I > Cursor; --I) Buffer[I] = Buffer[I - 1];
      Buffer[Cursor++] = Key.UnicodeChar;
      Buffer[++Length] = 0;
    }
  }
  SetAttribute(Attribute);
  (void)gST->ConOut->EnableCursor(gST->ConOut, Visible);
  if (EFI_ERROR(Status)) {
    // Wipes the whole allocation, not just the current text, before giving it back; on success the
    // caller owns the buffer instead.
    SecureZeroMem(Buffer, Size);
    FreePool(Buffer);
    return Status;
  }
  *Text = Buffer;
  return EFI_SUCCESS;
}
