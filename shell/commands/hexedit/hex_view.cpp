#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/edit/title_bar.h"
#include "shell/commands/hexedit/hex_editor.h"

namespace {

constexpr UINTN REFRESH_STALL_MICROSECONDS = 50;
// Where the sixteen characters of a line start (0-based), after the bytes.
constexpr UINTN CHARACTER_COLUMN = 58;

// The byte's digits start at this 0-based column: eight bytes three columns
// apart, a gap of one more, then the next eight.
UINTN ByteColumn(UINTN Index) { return 9 + 3 * Index + (Index >= 8 ? 1 : 0); }

CHAR16 HexDigit(UINT8 Value) { return u"0123456789ABCDEF"[Value & 0x0F]; }

// Only the printable ASCII characters show as themselves: a CR, LF, BS or
// ESC byte would move the cursor or reach a terminal as a control sequence.
CHAR16 CharacterOf(UINT8 Byte) { return Byte >= 0x20 && Byte <= 0x7E ? Byte : u'.'; }

void PutColoured(UINTN Column, UINTN Row, const CHAR16* Text, UINTN Attribute) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  (void)Out->SetAttribute(Out, Attribute);
  PlaceCursor(Column, Row);
  (void)Out->OutputString(Out, Text);
}

// Screen row Row (1-based) with its line, the selected bytes in reverse
// video and the pointer's cell too when it is on this row.
void DrawHexRow(HEX_EDITOR& Editor, UINTN Row) {
  const BUFFER_IMAGE& Image = Editor.Image;
  const EDITOR_SCREEN& Screen = Editor.Screen;
  const UINTN Line = Image.LowVisibleRow + Row - 2;
  ROW_TEXT Text;
  if (EFI_ERROR(Text.Start(Screen, Row - 1))) return;
  const UINTN Start = (Line - 1) * HEX_LINE_BYTES;
  const UINTN Count = Line <= LineCount(Image) ? LineSize(Image, Line) : 0;
  if (Line <= LineCount(Image)) {
    Text.Append(u"%8lX ", static_cast<UINT64>(Start));
    for (UINTN Index = 0; Index < Count; ++Index) {
      CHAR16 Pair[3];
      const UINT8 Byte = Image.Bytes[Start + Index];
      Pair[0] = HexDigit(Byte >> 4);
      Pair[1] = HexDigit(Byte);
      Pair[2] = CharacterOf(Byte);
      Text.Put(ByteColumn(Index), Pair, 2);
      Text.Put(CHARACTER_COLUMN + Index, &Pair[2], 1);
    }
  }
  Text.Draw(Screen.Attribute);
  // The selection and the pointer over what was drawn.
  const UINTN Reverse = ReverseVideo(Screen.Attribute);
  for (UINTN Index = 0; Index < Count; ++Index) {
    if (!IsSelected(Image, Start + Index)) continue;
    const UINT8 Byte = Image.Bytes[Start + Index];
    const CHAR16 Pair[3] = {HexDigit(Byte >> 4), HexDigit(Byte), 0};
    const CHAR16 Character[2] = {CharacterOf(Byte), 0};
    PutColoured(ByteColumn(Index), Row - 1, Pair, Reverse);
    PutColoured(CHARACTER_COLUMN + Index, Row - 1, Character, Reverse);
  }
  if (Editor.Pointer.Present() && Image.MousePosition.Row == Row) {
    const UINTN Column = Image.MousePosition.Column - 1;
    CHAR16 Cell[2] = {u' ', 0};
    // The cell's character as drawn: a digit of a byte, or a blank.
    for (UINTN Index = 0; Index < Count; ++Index) {
      if (Column == ByteColumn(Index) || Column == ByteColumn(Index) + 1) {
        const UINT8 Byte = Image.Bytes[Start + Index];
        Cell[0] = HexDigit(Column == ByteColumn(Index) ? Byte >> 4 : Byte);
      }
    }
    PutColoured(Column, Row - 1, Cell, Reverse);
  }
  (void)gST->ConOut->SetAttribute(gST->ConOut, Screen.Attribute);
}

void DrawTitle(HEX_EDITOR& Editor) {
  const HEX_SOURCE& Source = Editor.Image.Source;
  const TITLE_STATE State = {
      Source.Type == BUFFER_MEMORY ? nullptr : Source.Name.Get(),
      static_cast<TITLE_KIND>(Source.Type),
      Source.ReadOnly,
      Editor.Image.Modified,
      Source.Offset,
      Source.Size,
  };
  DrawTitleBar(Editor.Screen, u"UEFI HEXEDIT", State);
}

}  // namespace

UINTN CursorScreenColumn(const BUFFER_IMAGE& Image) {
  return ByteColumn(CursorColumn(Image) - 1) + 1 + (Image.LowDigit ? 1 : 0);
}

void RefreshHexEditor(HEX_EDITOR& Editor) {
  (void)gBS->Stall(REFRESH_STALL_MICROSECONDS);
  BUFFER_IMAGE& Image = Editor.Image;
  if (Editor.FirstRefresh || Image.Modified != Editor.ShownModified) DrawTitle(Editor);
  if (Editor.FirstRefresh) Editor.Status.RequestDraw();
  Editor.Status.Draw(Editor.Screen, -1, -1, TRUE);
  const BOOLEAN Scrolled = Image.LowVisibleRow != Editor.ShownLowVisibleRow;
  if (Editor.FirstRefresh || Editor.AreaChanged || Scrolled) {
    ShowCursor(FALSE);
    for (UINTN Row = 2; Row < Editor.Screen.Rows; ++Row) DrawHexRow(Editor, Row);
  } else if (Editor.PointerMoved && Editor.Pointer.Present()) {
    // Only the rows the pointer left and entered.
    DrawHexRow(Editor, Editor.ShownMousePosition.Row);
    if (Image.MousePosition.Row != Editor.ShownMousePosition.Row) DrawHexRow(Editor, Image.MousePosition.Row);
  }
  PlaceCursor(CursorScreenColumn(Image) - 1, CursorRow(Image) - Image.LowVisibleRow + 1);
  ShowCursor(TRUE);
  Editor.FirstRefresh = FALSE;
  Editor.AreaChanged = FALSE;
  Editor.PointerMoved = FALSE;
  Editor.ShownModified = Image.Modified;
  Editor.ShownLowVisibleRow = Image.LowVisibleRow;
  Editor.ShownMousePosition = Image.MousePosition;
}
