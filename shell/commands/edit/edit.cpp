// The edit command: a full-screen editor for ASCII and UCS-2 text files.
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/edit/edit_command.h"
#include "shell/commands/edit/editor_console.h"
#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_loop.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/edit/text_editor.h"

namespace {

constexpr ARG_SPEC EDIT_OPTIONS[] = {{nullptr, ARG_FLAG}};
// The file name is optional, and the option table holds only its terminator.
constexpr COMMAND_SHAPE EDIT_SHAPE = {.Name = u"edit", .Options = EDIT_OPTIONS, .MaxArguments = 1};

// The screen, the devices and where the operations' messages go; FALSE
// without a keyboard that tells control keys apart.
BOOLEAN StartEditor(TEXT_EDITOR& Editor) {
  if (!OpenEditorConsole(Editor.Screen, &Editor.Keys, Editor.Pointer)) return FALSE;
  Editor.Package = gDebug1HiiHandle;
  Editor.Status.Bind(Editor.Package);
  FILE_BUFFER& Buffer = Editor.Buffer;
  // The buffer points back into the same editor object, so the editor must stay where it was
  // allocated while the buffer is in use.
  Buffer.Status = &Editor.Status;
  // The cursor moves work out the visible window from these copies, so they must be set before the
  // first move.
  Buffer.ScreenRows = Editor.Screen.Rows;
  Buffer.ScreenColumns = Editor.Screen.Columns;
  return TRUE;
}

// The functions that tie the generic loop to this editor: one for keys, one for the pointer, one
// for drawing.
constexpr EDITOR_LOOP<TEXT_EDITOR> EDIT_LOOP = {HandleEditorKey, ApplyPointer, RefreshEditor};

// What the editor ended with, printed once the screen is the shell's again.
void ReportEnd(EFI_STATUS Status, const CHAR16* Message) {
  // Lack of memory has its own message and needs no text from the editor. Other errors show the
  // editor's status text, or a general message when that is empty or could not be copied. Success
  // prints nothing.
  if (Status == EFI_OUT_OF_RESOURCES) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"edit");
  } else if (EFI_ERROR(Status)) {
    if (Message != nullptr && Message[0] != 0) {
      PrintDebug1(STR_EDIT_ENDED_WITH, Message);
    } else {
      PrintDebug1(STR_EDIT_UNKNOWN_ERROR);
    }
  }
}

// Once StartEditor has been called, each way out restores the saved console before it prints, so
// the messages land on the shell's screen. Problems are shown, not returned: after the arguments
// are accepted the result is SHELL_SUCCESS.
SHELL_STATUS CommandEdit(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, EDIT_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  SetCurrentDirectoryFromPath();
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  // Taken before StartEditor changes the console; the failed allocation below returns before that
  // and has nothing to restore.
  const CONSOLE_STATE Saved = SaveConsole();
  POOL_PTR<TEXT_EDITOR> Editor(PoolNew<TEXT_EDITOR>());
  if (!Editor) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"edit");
    return SHELL_SUCCESS;
  }
  if (!StartEditor(*Editor)) {
    RestoreConsole(Saved);
    PrintDebug1(STR_EDIT_INIT_FAILED);
    return SHELL_SUCCESS;
  }
  FILE_BUFFER& Buffer = Editor->Buffer;
  // Release passes the string to the buffer, which thus has a name even when the argument is
  // missing or refused.
  Buffer.FileName = MakeDefaultFileName(u"txt").Release();
  if (Buffer.FileName == nullptr) {
    RestoreConsole(Saved);
    PrintDebug1(STR_EDIT_INIT_BUFFER_FAILED);
    PrintDebug1(STR_EDIT_INIT_FAILED);
    return SHELL_SUCCESS;
  }
  (void)Out->ClearScreen(Out);
  ShowCursor(TRUE);

  // An argument the name rules refuse leaves the default name.
  if (Args.ArgumentCount() == 1) SetBufferFileName(Buffer, Args.Positional(1));
  // An error here skips the loop and is reported in the same way as one from the loop.
  EFI_STATUS Status = ReadTextFile(Buffer, Buffer.FileName);
  if (!EFI_ERROR(Status)) Status = RunEditorLoop(*Editor, EDIT_LOOP);
  // The status text belongs to the editor, so it is copied before Reset destroys it.
  POOL_PTR<CHAR16> Message(Status == EFI_OUT_OF_RESOURCES ? nullptr : StrDup(Editor->Status.Text()));
  Editor.Reset();
  RestoreConsole(Saved);
  ReportEnd(Status, Message.Get());
  return SHELL_SUCCESS;
}

// The key list must agree with EDIT_FUNCTION_KEYS and EDIT_CONTROL_KEYS; F10, a second key for
// File Type, is not listed.
constexpr HELP_PAGE EDIT_HELP = {
    815,
    ".TH edit 0 \"Full screen editor for ASCII or UCS-2 files.\"\r\n"
    ".SH NAME\r\n"
    "Full-screen editor for ASCII or UCS-2 text files.\r\n"
    ".SH SYNOPSIS\r\n"
    "edit [file]\r\n"
    ".SH OPTIONS\r\n"
    "  file - The file to edit; a new name is a new file, made when it is first\r\n"
    "         saved. Without one the editor starts on NewFile<n>.txt.\r\n"
    ".SH DESCRIPTION\r\n"
    "edit shows the file on the whole screen: a title row with the file's name\r\n"
    "and type, the text, and a status row with the cursor's line and column.\r\n"
    "Arrows, Home, End, Page Up and Page Down move; Insert switches between\r\n"
    "insert and overwrite; Enter splits a line, Backspace and Delete join lines.\r\n"
    "A file keeps its type (ASCII or UCS-2 with a byte-order mark) and each line\r\n"
    "its own line break when saved; a new line takes the break of the line above.\r\n"
    "A save writes the whole file beside the old one before it replaces it.\r\n"
    "The commands (Ctrl-E shows them):\r\n"
    "  Ctrl-G  F1   Go To Line          Ctrl-K  F6   Cut Line\r\n"
    "  Ctrl-S  F2   Save File           Ctrl-U  F7   Paste Line\r\n"
    "  Ctrl-Q  F3   Exit                Ctrl-O  F8   Open File\r\n"
    "  Ctrl-F  F4   Search              Ctrl-T  F9   File Type\r\n"
    "  Ctrl-R  F5   Search/Replace      Ctrl-E       Help\r\n"
    ".SH EXAMPLES\r\n"
    "  fs0:\\> edit startup.nsh\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The editor ran; problems are shown as messages.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION EDIT_COMMAND = {u"edit",    CommandEdit, 0,    TRUE,
                                                         EDIT_HELP, EDIT_STRINGS, TRUE};
