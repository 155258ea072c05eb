/*
 * Turns key strokes and pointer reports into cursor moves, edits and selections in the editor's
 * buffer. HandleHexKey tries the control key table first, then splits the rest into characters,
 * which type or delete bytes, and scan codes, which move the cursor or run a function key's
 * command; after each key it checks the length of a disk or memory range. ApplyHexPointer is the
 * separate path for the mouse and remembers the press between reports, so that a later one can
 * extend it to a selection. Nothing is drawn here: AreaChanged and PointerMoved tell
 * RefreshHexEditor what to redraw.
 */
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/hexedit/hex_editor.h"
#include "shell/commands/hexedit/hexedit_strings.h"

namespace {

constexpr CHAR16 KEY_BACKSPACE = 0x08;

UINTN Smaller(UINTN Left, UINTN Right) { return Left < Right ? Left : Right; }

// The cursor to byte Column (1-based) of line Row, limited to the line's
// bytes (one past them on a short line), on the same digit where there is a
// byte.
void MoveToLineColumn(BUFFER_IMAGE& Image, UINTN Row, UINTN Column) {
  const UINTN Size = LineSize(Image, Row);
  // A short line has one more cursor position, after its last byte, where typing can go on. For a
  // line of 5 bytes Limit is 6, so column 20 of row 3 becomes offset 2 * 16 + 6 - 1 = 37, just
  // past the last byte.
  const UINTN Limit = Size < HEX_LINE_BYTES ? Size + 1 : HEX_LINE_BYTES;
  const UINTN Offset = (Row - 1) * HEX_LINE_BYTES + Smaller(Column, Limit) - 1;
  MoveCursorToByte(Image, Offset, Offset < Image.Size ? Image.LowDigit : FALSE);
}

void MoveRight(BUFFER_IMAGE& Image) {
  const UINTN Row = CursorRow(Image);
  const UINTN Column = CursorColumn(Image);
  // The cursor already stands after the last byte of a short line and cannot go further.
  if (Column > LineSize(Image, Row)) return;
  if (Column == HEX_LINE_BYTES) {
    // From the last column the cursor moves on only when another line or byte follows.
    if (Row < LineCount(Image) || Image.Offset + 1 < Image.Size) MoveCursorToByte(Image, Image.Offset + 1, FALSE);
    return;
  }
  MoveCursorToByte(Image, Image.Offset + 1, FALSE);
}

void MovePage(BUFFER_IMAGE& Image, BOOLEAN Down) {
  const UINTN Row = CursorRow(Image);
  const UINTN Last = LineCount(Image);
  // Limited to the lines there are: with 20 text rows and 40 lines, row 30 goes down to 40 and up
  // to 10, and row 15 goes up to 1.
  const UINTN Target = Down ? Smaller(Row + Image.TextRows, Last) : (Row > Image.TextRows ? Row - Image.TextRows : 1);
  // The window moves with the cursor, a page at a time.
  if (Down) {
    Image.LowVisibleRow += Target - Row;
  } else {
    Image.LowVisibleRow = Image.LowVisibleRow > Row - Target ? Image.LowVisibleRow - (Row - Target) : 1;
  }
  MoveToLineColumn(Image, Target, CursorColumn(Image));
}

EFI_STATUS HandleCharacter(HEX_EDITOR& Editor, CHAR16 Char) {
  BUFFER_IMAGE& Image = Editor.Image;
  if (Char == KEY_BACKSPACE) {
    if (Image.Offset == 0) return EFI_SUCCESS;
    // The cursor steps back first, and the byte it lands on is deleted: from offset 5, byte 4
    // goes.
    MoveCursorToByte(Image, Image.Offset - 1, FALSE);
    DeleteBytes(Image, Image.Offset, 1);
    Editor.AreaChanged = TRUE;
    return EFI_SUCCESS;
  }
  // NUL, line feed, return and tab are ignored without a message.
  if (Char == 0 || Char == 0x0A || Char == 0x0D || Char == 0x09) return EFI_SUCCESS;
  UINT8 Digit = 0;
  if (Char >= u'0' && Char <= u'9') {
    Digit = static_cast<UINT8>(Char - u'0');
  } else if (Char >= u'a' && Char <= u'f') {
    Digit = static_cast<UINT8>(Char - u'a' + 10);
  } else if (Char >= u'A' && Char <= u'F') {
    Digit = static_cast<UINT8>(Char - u'A' + 10);
  } else {
    // Other printable characters, such as 'g', are ignored silently; only codes outside printable
    // ASCII bring the message.
    if (Char < 0x20 || Char > 0x7E) Editor.Status.Show(STR_EDITOR_UNKNOWN_COMMAND.Id);
    return EFI_SUCCESS;
  }
  Editor.AreaChanged = TRUE;
  return TypeHexDigit(Image, Digit);
}

EFI_STATUS HandleScanCode(HEX_EDITOR& Editor, UINT16 Scan) {
  BUFFER_IMAGE& Image = Editor.Image;
  const UINTN Row = CursorRow(Image);
  const UINTN Column = CursorColumn(Image);
  switch (Scan) {
    case SCAN_UP:
      // The line above is full, so the same column exists there and the digit can stay. Row > 1
      // keeps the subtraction from wrapping.
      if (Row > 1) MoveCursorToByte(Image, Image.Offset - HEX_LINE_BYTES, Image.LowDigit);
      break;
    case SCAN_DOWN:
      // The next line may be the short last one, so the column has to be limited.
      if (Row < LineCount(Image)) MoveToLineColumn(Image, Row + 1, Column);
      break;
    case SCAN_RIGHT:
      MoveRight(Image);
      break;
    case SCAN_LEFT:
      if (Image.Offset > 0) MoveCursorToByte(Image, Image.Offset - 1, FALSE);
      break;
    case SCAN_HOME:
      MoveCursorToByte(Image, Image.Offset - (Column - 1), FALSE);
      break;
    case SCAN_END:
      // A column beyond the line is cut to its limit: the last byte of a full line, or the
      // position after the last byte of a short one.
      MoveToLineColumn(Image, Row, HEX_LINE_BYTES + 1);
      break;
    case SCAN_PAGE_UP:
      MovePage(Image, FALSE);
      break;
    case SCAN_PAGE_DOWN:
      MovePage(Image, TRUE);
      break;
    case SCAN_DELETE:
      // Past the last byte there is nothing to delete.
      if (Image.Offset < Image.Size) {
        DeleteBytes(Image, Image.Offset, 1);
        Editor.AreaChanged = TRUE;
      }
      break;
    default:
      if (IsFunctionKey(Scan)) {
        const EDITOR_COMMAND<HEX_EDITOR> Command =
            FunctionKeyCommand(SPAN<EDITOR_COMMAND<HEX_EDITOR>>(HEX_FUNCTION_KEYS), Scan);
        // The command's status is returned, so running out of memory in a function key's command
        // reaches the caller of HandleHexKey. A key without a command falls through to the
        // message.
        if (Command != nullptr) return Command(Editor);
      }
      Editor.Status.Show(STR_EDITOR_UNKNOWN_COMMAND.Id);
      break;
  }
  return EFI_SUCCESS;
}

// The byte under the screen column Column (1-based, 10 to 57) of screen row
// Row, and whether the column is that byte's low digit.
UINTN ByteUnder(const BUFFER_IMAGE& Image, EDITOR_POSITION At, BOOLEAN* LowDigit) {
  // The column must not be left of HEX_FIRST_COLUMN or this wraps; ApplyHexPointer gives
  // Pointer.Read these bounds. Screen column 36 gives 26, less the gap 25: byte 8 with remainder
  // 1, its low digit.
  UINTN Relative = At.Column - HEX_FIRST_COLUMN;
  // The second eight bytes are one column further right.
  if (Relative >= 8 * 3) Relative = Relative > 8 * 3 ? Relative - 1 : Relative;
  // Each byte takes three columns, so the blank after a byte belongs to it and counts as its high
  // digit.
  UINTN Index = Relative / 3;
  if (Index >= HEX_LINE_BYTES) Index = HEX_LINE_BYTES - 1;
  *LowDigit = Relative % 3 == 1 ? TRUE : FALSE;
  // Text starts on screen row 2: with LowVisibleRow 1, row 2 gives line index 0.
  const UINTN Offset = (Image.LowVisibleRow + At.Row - 3) * HEX_LINE_BYTES + Index;
  if (Offset >= Image.Size) *LowDigit = FALSE;
  // A place below or behind the text means the position after the last byte.
  return Offset < Image.Size ? Offset : Image.Size;
}

}  // namespace

BOOLEAN CheckRangeLength(HEX_EDITOR& Editor, BOOLEAN Always) {
  const BUFFER_IMAGE& Image = Editor.Image;
  if (Image.Source.Type == BUFFER_FILE || Image.Size == Image.LoadedSize) {
    Editor.LengthWarned = FALSE;
    return TRUE;
  }
  // LengthWarned stays set while the size is wrong, so deleting three bytes in a row warns once;
  // restoring the size clears it for the next change.
  if (Always || !Editor.LengthWarned) Editor.Status.Show(STR_HEX_LENGTH_CHANGED.Id);
  Editor.LengthWarned = TRUE;
  return FALSE;
}

EFI_STATUS HandleHexKey(HEX_EDITOR& Editor, const EFI_KEY_DATA& Key) {
  EFI_STATUS Status = EFI_SUCCESS;
  // Control keys have to come before the modifier test, which would refuse them as unknown.
  if (RunControlKey(HEX_CONTROL_KEYS, Editor, Key)) {
    // A control key's status is dropped.
  } else if (HasModifiers(Key)) {
    Editor.Status.Show(STR_EDITOR_UNKNOWN_COMMAND.Id);
  } else if (Key.Key.ScanCode == SCAN_NULL) {
    Status = HandleCharacter(Editor, Key.Key.UnicodeChar);
  } else {
    Status = HandleScanCode(Editor, Key.Key.ScanCode);
  }
  (void)CheckRangeLength(Editor, FALSE);
  return Status;
}

void ApplyHexPointer(HEX_EDITOR& Editor) {
  BUFFER_IMAGE& Image = Editor.Image;
  EDITOR_POSITION At = Image.MousePosition;
  BOOLEAN Down = FALSE;
  if (!Editor.Pointer.Read(Editor.Screen, HEX_FIRST_COLUMN, HEX_LAST_COLUMN, &At, &Down)) return;
  Image.MousePosition = At;
  Editor.PointerMoved = TRUE;
  // Letting go ends the drag but keeps the selection made so far.
  if (!Down) {
    Editor.Pressed = FALSE;
    return;
  }
  BOOLEAN LowDigit = FALSE;
  const UINTN Offset = ByteUnder(Image, At, &LowDigit);
  if (!Editor.Pressed) {
    Editor.Pressed = TRUE;
    Editor.PressedOffset = Offset;
    MoveCursorToByte(Image, Offset, LowDigit);
    return;
  }
  // Held while moving: the bytes from the press to here are selected.
  MoveCursorToByte(Image, Offset, LowDigit);
  // A drag may go either way: pressed on byte 10 and moved to byte 4, it selects 4 to 10, stored
  // 1-based as 5 and 11.
  const UINTN First = Offset < Editor.PressedOffset ? Offset : Editor.PressedOffset;
  UINTN Last = Offset < Editor.PressedOffset ? Editor.PressedOffset : Offset;
  // ByteUnder returns Image.Size for places past the text, so the end is drawn back to the last
  // byte; an empty buffer has none to select.
  if (Last >= Image.Size) {
    if (Image.Size == 0) return;
    Last = Image.Size - 1;
  }
  Image.BlockStart = First + 1;
  Image.BlockEnd = Last + 1;
  Editor.AreaChanged = TRUE;
}
