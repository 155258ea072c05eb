// The hexedit command: a full-screen editor for the bytes of a file, of disk
// blocks or of memory.
#include "platform/runtime/firmware.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/edit/editor_console.h"
#include "shell/commands/edit/editor_files.h"
#include "shell/commands/edit/editor_loop.h"
#include "shell/commands/edit/editor_strings.h"
#include "shell/commands/hexedit/hex_editor.h"
#include "shell/commands/hexedit/hexedit_command.h"
#include "shell/commands/hexedit/hexedit_strings.h"
#include "shell/lib/library_state.h"
#include "shell/lib/number_text.h"

namespace {

// All three options are plain flags without a value, so the name and numbers that follow them
// arrive as positionals: "hexedit -d blk0 0 2" gives one flag and three positionals. The nullptr
// entry ends the table.
constexpr ARG_SPEC HEXEDIT_OPTIONS[] = {{u"-f", ARG_FLAG}, {u"-d", ARG_FLAG}, {u"-m", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE HEXEDIT_SHAPE = {.Name = u"hexedit", .Options = HEXEDIT_OPTIONS};

// What the command line asks to edit.
struct HEX_REQUEST {
  // Stays BUFFER_FILE unless -d or -m is given; ReadRequest does not set it for a file.
  BUFFER_TYPE Type = BUFFER_FILE;
  // Borrowed text, not owned here. It stays nullptr for memory, and for a file without a name
  // until CommandHexedit puts the default name in.
  const CHAR16* Name = nullptr;
  // A block number for a disk and an address for memory; a file leaves this and Size at 0.
  UINT64 Offset = 0;
  // Counted in blocks for a disk but in bytes for memory.
  UINT64 Size = 0;
};

BOOLEAN ReadNumber(const CHAR16* Text, UINT64* Value) { return EFI_ERROR(TextToUint64(Text, Value, FALSE, FALSE)) ? FALSE : TRUE; }

// The request, or the result the command ends with (its message printed).
SHELL_STATUS ReadRequest(const ARG_PACKAGE_PTR& Args, HEX_REQUEST* Request) {
  const UINTN Count = Args.ArgumentCount();
  const BOOLEAN Disk = Args.Flag(u"-d");
  const BOOLEAN Memory = Args.Flag(u"-m");
  const BOOLEAN File = Args.Flag(u"-f");
  // At most one source may be chosen. The message names two of the flags given: -m with -f prints
  // "-m" and "-f", and all three together print "-d" and "-f".
  if ((Disk ? 1 : 0) + (Memory ? 1 : 0) + (File ? 1 : 0) > 1) {
    PrintDebug1(STR_D1_FLAGS_CONFLICT, u"hexedit", Disk ? u"-d" : u"-m", File ? u"-f" : u"-m");
    return SHELL_INVALID_PARAMETER;
  }
  // Positionals each source takes: diskname, offset and size for -d, address and size for -m, one
  // name for a file.
  const UINTN Wanted = Disk ? 3 : (Memory ? 2 : 1);
  if (Count > Wanted) return ReportTooManyArguments(DEBUG1_GROUP, u"hexedit");
  // Too few is an error only after a flag. A bare "hexedit" with no positionals passes and ends up
  // with a nullptr name.
  if (Count < Wanted && (Disk || Memory || File)) return ReportTooFewArguments(DEBUG1_GROUP, u"hexedit");
  if (Disk) {
    Request->Type = BUFFER_DISK;
    Request->Name = Args.Positional(1);
    if (!ReadNumber(Args.Positional(2), &Request->Offset) || !ReadNumber(Args.Positional(3), &Request->Size)) {
      PrintDebug1(STR_D1_MISSING_ARGUMENT, u"hexedit", u"-d");
      return SHELL_INVALID_PARAMETER;
    }
    return SHELL_SUCCESS;
  }
  if (Memory) {
    Request->Type = BUFFER_MEMORY;
    // Position 1 is the address and position 2 the size; the first one that does not parse is the
    // one named in the message.
    for (UINTN Position = 1; Position <= 2; ++Position) {
      if (!ReadNumber(Args.Positional(Position), Position == 1 ? &Request->Offset : &Request->Size)) {
        PrintDebug1(STR_D1_INVALID_ARGUMENT, u"hexedit", Args.Positional(Position));
        return SHELL_INVALID_PARAMETER;
      }
    }
    return SHELL_SUCCESS;
  }
  // Count is 0 or 1 here, and 0 only without -f, since the checks above turned the other cases
  // away.
  Request->Name = Count == 1 ? Args.Positional(1) : nullptr;
  if (Request->Name != nullptr && !IsValidEditorFileName(Request->Name)) {
    PrintDebug1(STR_D1_INVALID_ARGUMENT, u"hexedit", Request->Name);
    return SHELL_INVALID_PARAMETER;
  }
  // Without a name the editor opens a default one, which needs a current directory; a name that
  // was given skips this check.
  if (Request->Name == nullptr && gEfiShellProtocol->GetCurDir(nullptr) == nullptr) {
    PrintDebug1(STR_HEX_NO_CURRENT_DIRECTORY, u"hexedit");
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

// The screen, the devices and where the messages go; FALSE without a
// keyboard that tells control keys apart. CPU I/O 2 is only for memory.
BOOLEAN StartHexEditor(HEX_EDITOR& Editor) {
  if (!OpenEditorConsole(Editor.Screen, &Editor.Keys, Editor.Pointer)) return FALSE;
  // A null result does not stop the start: files and disks work without it, and ReadMemorySource
  // is handed the pointer as it is.
  Editor.CpuIo = LocateOrNull<EFI_CPU_IO2_PROTOCOL>();
  Editor.Package = gDebug1HiiHandle;
  Editor.Status.Bind(Editor.Package);
  // Two screen rows are kept back from the text, so a 25-row screen shows 23 rows of bytes. The
  // console must be open first, as Rows comes from it.
  Editor.Image.TextRows = Editor.Screen.Rows - 2;
  return TRUE;
}

// Picks the reader by Type and shows the result only if the read succeeded. Each reader is given
// Editor.Status, whose text CommandHexedit prints when this fails.
EFI_STATUS ReadRequested(HEX_EDITOR& Editor, const HEX_REQUEST& Request) {
  LOADED_SOURCE Loaded;
  EFI_STATUS Status = EFI_SUCCESS;
  if (Request.Type == BUFFER_DISK) {
    Status = ReadDiskSource(Request.Name, Request.Offset, Request.Size, Editor.Status, &Loaded);
  } else if (Request.Type == BUFFER_MEMORY) {
    Status = ReadMemorySource(Editor.CpuIo, Request.Offset, Request.Size, Editor.Status, &Loaded);
  } else {
    Status = ReadFileSource(Request.Name, Editor.Status, &Loaded);
  }
  if (!EFI_ERROR(Status)) ShowLoaded(Editor, Loaded);
  return Status;
}

// The key, pointer and redraw handlers that RunEditorLoop is given for this editor.
constexpr EDITOR_LOOP<HEX_EDITOR> HEX_LOOP = {HandleHexKey, ApplyHexPointer, RefreshHexEditor};

SHELL_STATUS CommandHexedit(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, HEXEDIT_SHAPE);
  if (Start.Ended()) return Start.Result();
  SetCurrentDirectoryFromPath();
  HEX_REQUEST Request;
  // Argument errors return here, before the console is saved or changed, so there is nothing to
  // restore.
  const SHELL_STATUS Checked = ReadRequest(Start.Arguments(), &Request);
  if (Checked != SHELL_SUCCESS) return Checked;

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Out = gST->ConOut;
  const CONSOLE_STATE Saved = SaveConsole();
  POOL_PTR<HEX_EDITOR> Editor(PoolNew<HEX_EDITOR>());
  POOL_PTR<CHAR16> DefaultName;
  // Skipped when the editor could not be allocated; that case falls through to the common start
  // failure below.
  if (Editor && Request.Type == BUFFER_FILE && Request.Name == nullptr) {
    DefaultName = MakeDefaultFileName(u"bin");
    if (!DefaultName) {
      PrintDebug1(STR_HEX_INIT_BUFFER_FAILED);
      PrintDebug1(STR_HEX_INIT_FAILED);
      return SHELL_UNSUPPORTED;
    }
    // Only borrowed: DefaultName owns the text and lives to the end of the function, longer than
    // the read that uses it.
    Request.Name = DefaultName.Get();
  }
  // The null test must come first, because StartHexEditor gets the dereferenced pointer.
  if (!Editor || !StartHexEditor(*Editor)) {
    RestoreConsole(Saved);
    PrintDebug1(STR_HEX_INIT_FAILED);
    return SHELL_UNSUPPORTED;
  }
  (void)Out->ClearScreen(Out);
  ShowCursor(TRUE);
  EFI_STATUS Status = ReadRequested(*Editor, Request);
  // Entered only with a source loaded. A failed read and a loop that ends in error share the
  // reporting below.
  if (!EFI_ERROR(Status)) Status = RunEditorLoop(*Editor, HEX_LOOP);
  // The text is read through the editor, which is freed next, so a copy is taken for printing
  // afterwards. When memory ran out no copy is tried, as that case has its own message.
  POOL_PTR<CHAR16> Message(Status == EFI_OUT_OF_RESOURCES ? nullptr : StrDup(Editor->Status.Text()));
  Editor.Reset();
  RestoreConsole(Saved);
  if (!EFI_ERROR(Status)) return SHELL_SUCCESS;
  if (Status == EFI_OUT_OF_RESOURCES) {
    PrintDebug1(STR_D1_OUT_OF_MEMORY, u"hexedit");
  } else if (Message && Message[0] != 0) {
    // An empty text, or a copy that could not be allocated, falls to the unknown-error message
    // instead.
    PrintDebug1(STR_HEX_ENDED_WITH, Message.Get());
  } else {
    PrintDebug1(STR_HEX_UNKNOWN_ERROR);
  }
  return SHELL_UNSUPPORTED;
}

// The key table here repeats the STR_HEX_HELP_ texts of hexedit_strings.h, and the synopsis
// follows the counts ReadRequest enforces; change them together.
constexpr HELP_PAGE HEXEDIT_HELP = {
    816,
    ".TH hexedit 0 \"Full screen hex editor for files, block devices, or memory.\"\r\n"
    ".SH NAME\r\n"
    "Full-screen hex editor for files, disk blocks and memory.\r\n"
    ".SH SYNOPSIS\r\n"
    "hexedit [[-f] filename | [-d diskname offset size] | [-m address size]]\r\n"
    ".SH OPTIONS\r\n"
    "  -f    - The name that follows is a file (a name alone is one too).\r\n"
    "  -d    - Edits size blocks of the block device diskname (a mapping such\r\n"
    "          as blk0) from block offset.\r\n"
    "  -m    - Edits size bytes of memory from address, through CPU I/O 2.\r\n"
    "  Numbers are decimal, or hexadecimal when they are not decimal.\r\n"
    ".SH DESCRIPTION\r\n"
    "hexedit shows 16 bytes a row: the offset, the bytes in hexadecimal, and\r\n"
    "the printable ASCII characters (a dot for the others). Hex digits change\r\n"
    "the byte under the cursor one digit at a time, past the last byte they add\r\n"
    "bytes; Delete and Backspace remove bytes. A disk or memory buffer must keep\r\n"
    "its size to be saved back. A file is written whole beside the old one\r\n"
    "before it replaces it. The commands (Ctrl-E shows them):\r\n"
    "  Ctrl-G  F1   Go To Offset        Ctrl-X  F6   Cut\r\n"
    "  Ctrl-S  F2   Save Buffer         Ctrl-V  F7   Paste\r\n"
    "  Ctrl-Q  F3   Exit                Ctrl-O  F8   Open File\r\n"
    "  Ctrl-T  F4   Select Start        Ctrl-I  F9   Open Disk\r\n"
    "  Ctrl-D  F5   Select End          Ctrl-M  F10  Open Memory\r\n"
    ".SH EXAMPLES\r\n"
    "  fs0:\\> hexedit test.bin\r\n"
    "  fs0:\\> hexedit -d blk0 0 2\r\n"
    "  fs0:\\> hexedit -m 0x20000000 0x100\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The editor ran.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_NOT_FOUND          No file was named and there is no current directory.\r\n"
    "  SHELL_UNSUPPORTED        The editor could not start or read its source.\r\n"};

}  // namespace

// A const object at namespace scope would be local to this file, but the extern declaration in
// hexedit_command.h gives it external linkage. constinit makes the compiler reject an initializer
// that would have to run at startup.
constinit const SHELL_COMMAND_DEFINITION HEXEDIT_COMMAND = {u"hexedit",    CommandHexedit,  0,   TRUE,
                                                            HEXEDIT_HELP, HEXEDIT_STRINGS, TRUE};
