/*
 * Turns key presses and pointer input into cursor moves, edits and commands. A key is tried as a
 * control key first, then refused if it carries modifiers, then matched by scan code, and last
 * looked up as a function key. Refusals show a message and return EFI_SUCCESS, while errors from
 * edits and function-key commands go back to the caller.
 */
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/text_editor.h"

namespace {

constexpr CHAR16 KEY_TAB = 0x09;
constexpr CHAR16 KEY_BACKSPACE = 0x08;
constexpr CHAR16 KEY_LINE_FEED = 0x0A;
constexpr CHAR16 KEY_RETURN = 0x0D;

EFI_STATUS HandleCharacter(TEXT_EDITOR& Editor, CHAR16 Char) {
  FILE_BUFFER& Buffer = Editor.Buffer;
  // Checked first, so even a character that would be ignored shows the read-only message.
  if (Buffer.ReadOnly) {
    Editor.Status.Show(STR_EDIT_READ_ONLY_NOT_MODIFIED.Id);
    return EFI_SUCCESS;
  }
  if (Char == 0 || Char == KEY_TAB) return EFI_SUCCESS;
  if (Char == KEY_BACKSPACE) return Backspace(Buffer);
  if (Char == KEY_LINE_FEED || Char == KEY_RETURN) return SplitLine(Buffer);
  if (Char >= 0x20 && Char <= 0x7F) return InsertCharacter(Buffer, Char);
  Editor.Status.Show(STR_EDITOR_UNKNOWN_COMMAND.Id);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS HandleEditorKey(TEXT_EDITOR& Editor, const EFI_KEY_DATA& Key) {
  if (RunControlKey(EDIT_CONTROL_KEYS, Editor, Key)) return EFI_SUCCESS;
  FILE_BUFFER& Buffer = Editor.Buffer;
  // This must come after the control keys, which carry a modifier themselves, and before the
  // switch, where a modified arrow would move like a plain one.
  if (HasModifiers(Key)) {
    Editor.Status.Show(STR_EDITOR_UNKNOWN_COMMAND.Id);
    return EFI_SUCCESS;
  }
  switch (Key.Key.ScanCode) {
    // Without a scan code the key is a character.
    case SCAN_NULL:
      return HandleCharacter(Editor, Key.Key.UnicodeChar);
    case SCAN_UP:
      CursorUp(Buffer);
      return EFI_SUCCESS;
    case SCAN_DOWN:
      CursorDown(Buffer);
      return EFI_SUCCESS;
    case SCAN_RIGHT:
      CursorRight(Buffer);
      return EFI_SUCCESS;
    case SCAN_LEFT:
      CursorLeft(Buffer);
      return EFI_SUCCESS;
    case SCAN_HOME:
      CursorHome(Buffer);
      return EFI_SUCCESS;
    case SCAN_END:
      CursorEnd(Buffer);
      return EFI_SUCCESS;
    case SCAN_INSERT:
      ToggleInsertMode(Buffer);
      return EFI_SUCCESS;
    case SCAN_DELETE:
      if (!Buffer.ReadOnly) return DeleteForward(Buffer);
      Editor.Status.Show(STR_EDIT_READ_ONLY_NOT_MODIFIED.Id);
      return EFI_SUCCESS;
    case SCAN_PAGE_UP:
      PageUp(Buffer);
      return EFI_SUCCESS;
    case SCAN_PAGE_DOWN:
      PageDown(Buffer);
      return EFI_SUCCESS;
    default:
      break;
  }
  if (IsFunctionKey(Key.Key.ScanCode)) {
    const EDITOR_COMMAND<TEXT_EDITOR> Command =
        FunctionKeyCommand(SPAN<EDITOR_COMMAND<TEXT_EDITOR>>(EDIT_FUNCTION_KEYS), Key.Key.ScanCode);
    if (Command != nullptr) return Command(Editor);
  }
  Editor.Status.Show(STR_EDITOR_UNKNOWN_COMMAND.Id);
  return EFI_SUCCESS;
}

void ApplyPointer(TEXT_EDITOR& Editor) {
  FILE_BUFFER& Buffer = Editor.Buffer;
  EDITOR_POSITION At = Buffer.MousePosition;
  BOOLEAN Pressed = FALSE;
  if (!Editor.Pointer.Read(Editor.Screen, 1, Editor.Screen.Columns, &At, &Pressed)) return;
  Buffer.MousePosition = At;
  Editor.PointerMoved = TRUE;
  // Movement without a press changes only the pointer, not the cursor.
  if (!Pressed) return;
  // The cell under the pointer, in the window as it stands (scrolled
  // sideways too), limited to the file's last line and that line's end.
  UINTN Row = Buffer.LowVisible.Row + At.Row - 2;
  if (Row > Buffer.LineCount) Row = Buffer.LineCount;
  const TEXT_LINE* Line = LineAtOffset(Buffer, static_cast<INTN>(Row) - static_cast<INTN>(Buffer.FilePosition.Row));
  UINTN Column = Buffer.LowVisible.Column + At.Column - 1;
  if (Column > Line->Length + 1) Column = Line->Length + 1;
  MoveCursorTo(Buffer, Row, Column);
  // The limits may have changed the target, so the pointer is put on the cell where the cursor
  // ended up.
  Buffer.MousePosition = Buffer.DisplayPosition;
}
