#include "shell/core/line_editor.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/console_stdout.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/core/line_history.h"
#include "shell/core/screen_history.h"
#include "shell/core/tab_completion.h"
#include "shell/lib/print.h"
#include "shell/lib/prompt_response.h"

namespace {

constexpr UINTN MINIMUM_BUFFER_SIZE = 4;

struct LINE_EDITOR {
  CHAR16* Line;
  UINTN Length;
  UINTN Cursor;
  UINTN MaxLength;  // the line holds at most MaxLength - 1 characters
  UINTN StartColumn;
  INTN StartRow;  // negative once the start has scrolled off the screen
  UINTN Columns;
  UINTN Rows;
  HISTORY_WALK Walk;
  TAB_COMPLETION Completion;
};

// The editor draws on the console even while a command that reads the
// console's standard input has its output redirected.
EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Screen() { return ConsoleTextOutput(); }

void PlaceCursor(LINE_EDITOR& Editor, UINTN Index) {
  const UINTN Cell = Editor.StartColumn + Index;
  INTN Row = Editor.StartRow + static_cast<INTN>(Cell / Editor.Columns);
  if (Row < 0) Row = 0;
  if (Row >= static_cast<INTN>(Editor.Rows)) Row = static_cast<INTN>(Editor.Rows) - 1;
  (void)Screen()->SetCursorPosition(Screen(), Cell % Editor.Columns, static_cast<UINTN>(Row));
}

// The console scrolls when the text runs past its last row; where the cursor
// ended up after printing up to Index tells where the line starts now.
void TrackStartRow(LINE_EDITOR& Editor, UINTN Index) {
  const UINTN Cell = Editor.StartColumn + Index;
  Editor.StartRow = static_cast<INTN>(Screen()->Mode->CursorRow) - static_cast<INTN>(Cell / Editor.Columns);
}

// Scrolls the screen, with line ends on its last row, until the cell after
// Index is on it. Printing into the last cell of the last row would have to
// scroll it instead, and consoles differ there: the host's wraps at once,
// U-Boot's serial terminal only with the next character, while U-Boot says
// its cursor moved on, so the line would overwrite itself.
void MakeRoomFor(LINE_EDITOR& Editor, UINTN Index) {
  const INTN Bottom = static_cast<INTN>(Editor.Rows) - 1;
  const INTN EndRow = Editor.StartRow + static_cast<INTN>((Editor.StartColumn + Index) / Editor.Columns);
  if (EndRow <= Bottom) return;
  (void)Screen()->SetCursorPosition(Screen(), 0, static_cast<UINTN>(Bottom));
  for (INTN Row = Bottom; Row < EndRow; ++Row) (void)Screen()->OutputString(Screen(), u"\n");
  Editor.StartRow -= EndRow - Bottom;
}

// Prints the line from From on, then Erased blanks over characters that are
// gone, and puts the cursor back where it belongs.
void Redraw(LINE_EDITOR& Editor, UINTN From, UINTN Erased) {
  static constexpr const CHAR16 BLANKS[] = u"                ";
  constexpr UINTN BLANK_COUNT = sizeof(BLANKS) / sizeof(CHAR16) - 1;
  MakeRoomFor(Editor, (From > Editor.Length ? From : Editor.Length) + Erased);
  PlaceCursor(Editor, From);
  Editor.Line[Editor.Length] = 0;
  if (From < Editor.Length) (void)Screen()->OutputString(Screen(), Editor.Line + From);
  for (UINTN Left = Erased; Left != 0;) {
    const UINTN Count = Left < BLANK_COUNT ? Left : BLANK_COUNT;
    (void)Screen()->OutputString(Screen(), BLANKS + BLANK_COUNT - Count);
    Left -= Count;
  }
  TrackStartRow(Editor, (From > Editor.Length ? From : Editor.Length) + Erased);
  PlaceCursor(Editor, Editor.Cursor);
}

void ReplaceFrom(LINE_EDITOR& Editor, UINTN From, const CHAR16* Text, BOOLEAN Quote) {
  const UINTN OldLength = Editor.Length;
  UINTN Length = From;
  const UINTN Limit = Editor.MaxLength - 1;
  if (Quote && Length < Limit) Editor.Line[Length++] = u'"';
  for (const CHAR16* Char = Text; *Char != 0 && Length < Limit; ++Char) Editor.Line[Length++] = *Char;
  if (Quote && Length < Limit) Editor.Line[Length++] = u'"';
  Editor.Length = Length;
  Editor.Cursor = Length;
  Redraw(Editor, From, OldLength > Length ? OldLength - Length : 0);
}

void InsertCharacter(LINE_EDITOR& Editor, CHAR16 Char) {
  const bool Full = Editor.Length + 1 >= Editor.MaxLength;
  if (!gShellCore.InsertMode && Editor.Cursor < Editor.Length) {
    Editor.Line[Editor.Cursor] = Char;
  } else {
    if (Full) return;
    CopyMem(Editor.Line + Editor.Cursor + 1, Editor.Line + Editor.Cursor,
            (Editor.Length - Editor.Cursor) * sizeof(CHAR16));
    Editor.Line[Editor.Cursor] = Char;
    ++Editor.Length;
  }
  const UINTN From = Editor.Cursor++;
  Redraw(Editor, From, 0);
}

void DeleteAt(LINE_EDITOR& Editor, UINTN Index) {
  CopyMem(Editor.Line + Index, Editor.Line + Index + 1, (Editor.Length - Index - 1) * sizeof(CHAR16));
  --Editor.Length;
  Editor.Cursor = Index;
  Redraw(Editor, Index, 1);
}

void Complete(LINE_EDITOR& Editor) {
  if (!IsTabCompletionActive(&Editor.Completion) &&
      !StartTabCompletion(&Editor.Completion, CHAR16_VIEW(Editor.Line, Editor.Length))) {
    return;
  }
  const CHAR16* Name = NextCompletion(&Editor.Completion);
  if (Name == nullptr) return;
  ReplaceFrom(Editor, Editor.Completion.PartStart, Name, StrChr(Name, u' ') != nullptr);
}

// F7: the whole history, a screen at a time.
void ListHistory(LINE_EDITOR& Editor) {
  (void)PrintAt(-1, -1, u"\n");
  UINTN Number = 0;
  UINTN Printed = 1;
  for (LIST_ENTRY* Link = gShellCore.CommandHistory.ForwardLink; Link != &gShellCore.CommandHistory;
       Link = Link->ForwardLink) {
    if (Printed + 1 >= Editor.Rows) {
      (void)PromptForResponseHii(SHELL_PROMPT_REQUEST_ENTER_TO_CONTINUE, STR_SHELL_PRESS_ENTER,
                                 gShellCore.ShellHiiHandle, nullptr);
      (void)PrintAt(-1, -1, u"\n");
      Printed = 1;
    }
    (void)PrintAt(-1, -1, u"%2d. %s\n", ++Number, BASE_CR(Link, HISTORY_LINE, Link)->Text);
    ++Printed;
  }
}

EFI_STATUS ReadKey(EFI_INPUT_KEY* Key) {
  for (;;) {
    UINTN Index = 0;
    TRY_STATUS(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index));
    const EFI_STATUS Status = gST->ConIn->ReadKeyStroke(gST->ConIn, Key);
    if (Status != EFI_NOT_READY) return Status;
  }
}

enum class KEY_RESULT { CONTINUE, DONE };

KEY_RESULT HandleScanCode(LINE_EDITOR& Editor, UINT16 ScanCode) {
  const CHAR16* Recalled = nullptr;
  switch (ScanCode) {
    case SCAN_UP:
      Recalled = HistoryUp(&Editor.Walk);
      break;
    case SCAN_DOWN:
      Recalled = HistoryDown(&Editor.Walk);
      break;
    case SCAN_RIGHT:
      if (Editor.Cursor < Editor.Length) PlaceCursor(Editor, ++Editor.Cursor);
      break;
    case SCAN_LEFT:
      if (Editor.Cursor > 0) PlaceCursor(Editor, --Editor.Cursor);
      break;
    case SCAN_HOME:
      Editor.Cursor = 0;
      PlaceCursor(Editor, 0);
      break;
    case SCAN_END:
      Editor.Cursor = Editor.Length;
      PlaceCursor(Editor, Editor.Cursor);
      break;
    case SCAN_INSERT:
      gShellCore.InsertMode = !gShellCore.InsertMode;
      break;
    case SCAN_DELETE:
      if (Editor.Cursor < Editor.Length) DeleteAt(Editor, Editor.Cursor);
      break;
    case SCAN_F7:
      ListHistory(Editor);
      Editor.Length = 0;
      return KEY_RESULT::DONE;
    case SCAN_ESC:
      ReplaceFrom(Editor, 0, u"", FALSE);
      break;
    default:
      break;
  }
  if (Recalled != nullptr) ReplaceFrom(Editor, 0, Recalled, FALSE);
  return KEY_RESULT::CONTINUE;
}

KEY_RESULT HandleKey(LINE_EDITOR& Editor, const EFI_INPUT_KEY& Key) {
  if (Key.UnicodeChar == 0) return HandleScanCode(Editor, Key.ScanCode);
  switch (Key.UnicodeChar) {
    case CHAR_CARRIAGE_RETURN:
      // A line that fills its last row ends on that row: from the cell after
      // it, the start of a fresh row, a line end would leave a blank row.
      PlaceCursor(Editor, Editor.Length > 0 && (Editor.StartColumn + Editor.Length) % Editor.Columns == 0
                              ? Editor.Length - 1
                              : Editor.Length);
      (void)Screen()->OutputString(Screen(), u"\r\n");
      return KEY_RESULT::DONE;
    case CHAR_BACKSPACE:
      if (Editor.Cursor > 0) DeleteAt(Editor, Editor.Cursor - 1);
      return KEY_RESULT::CONTINUE;
    case CHAR_TAB:
      Complete(Editor);
      return KEY_RESULT::CONTINUE;
    default:
      if (Key.UnicodeChar >= u' ') InsertCharacter(Editor, Key.UnicodeChar);
      return KEY_RESULT::CONTINUE;
  }
}

bool IsPageKey(const EFI_INPUT_KEY& Key) {
  return Key.UnicodeChar == 0 && (Key.ScanCode == SCAN_PAGE_UP || Key.ScanCode == SCAN_PAGE_DOWN);
}

}  // namespace

EFI_STATUS EditLine(UINTN* BufferSize, CHAR16* Buffer) {
  if (BufferSize == nullptr) return EFI_INVALID_PARAMETER;
  if (*BufferSize < MINIMUM_BUFFER_SIZE || Buffer == nullptr) {
    *BufferSize = MINIMUM_BUFFER_SIZE;
    return EFI_BUFFER_TOO_SMALL;
  }
  LINE_EDITOR Editor = {};
  Editor.Line = Buffer;
  Editor.Columns = 80;
  Editor.Rows = 25;
  (void)Screen()->QueryMode(Screen(), static_cast<UINTN>(Screen()->Mode->Mode), &Editor.Columns, &Editor.Rows);
  Editor.StartColumn = static_cast<UINTN>(Screen()->Mode->CursorColumn);
  Editor.StartRow = Screen()->Mode->CursorRow;
  const UINTN ScreenRoom = (Editor.Rows - 1) * Editor.Columns;
  Editor.MaxLength = ScreenRoom > Editor.StartColumn ? ScreenRoom - Editor.StartColumn : 1;
  const UINTN BufferRoom = *BufferSize / sizeof(CHAR16);
  if (Editor.MaxLength > BufferRoom) Editor.MaxLength = BufferRoom;
  ZeroMem(Buffer, Editor.MaxLength * sizeof(CHAR16));
  Editor.Walk = HISTORY_WALK{&gShellCore.CommandHistory, &gShellCore.CommandHistory};
  CONSOLE_LOGGER* Logger = gShellCore.ConsoleLogger;

  for (;;) {
    EFI_INPUT_KEY Key = {};
    const EFI_STATUS Status = ReadKey(&Key);
    if (EFI_ERROR(Status)) {
      EndTabCompletion(&Editor.Completion);
      ZeroMem(Buffer, Editor.MaxLength * sizeof(CHAR16));
      *BufferSize = 0;
      return Status;
    }
    if (IsPageKey(Key)) {
      if (Logger != nullptr) ScrollHistory(Logger, Key.ScanCode == SCAN_PAGE_UP);
      continue;
    }
    if (Logger != nullptr) RestoreLiveScreen(Logger);
    if (Key.UnicodeChar != CHAR_TAB) EndTabCompletion(&Editor.Completion);
    if (HandleKey(Editor, Key) == KEY_RESULT::DONE) break;
  }
  EndTabCompletion(&Editor.Completion);
  Buffer[Editor.Length] = 0;
  // A line that cannot be kept in the history is still the line typed.
  if (Editor.Length != 0) (void)AddHistoryLine(&gShellCore.CommandHistory, Buffer);
  *BufferSize = Editor.Length * sizeof(CHAR16);
  return EFI_SUCCESS;
}
