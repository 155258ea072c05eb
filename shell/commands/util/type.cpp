#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/each_matching_file.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/file_tests.h"
#include "shell/lib/library_state.h"

namespace {

constexpr ARG_SPEC TYPE_OPTIONS[] = {{u"-a", ARG_FLAG}, {u"-u", ARG_FLAG}, {nullptr, ARG_FLAG}};

// Both modes at once is refused before the files are counted.
SHELL_STATUS CheckOneMode(const ARG_PACKAGE_PTR& Args) {
  if (!Args.Flag(u"-a") || !Args.Flag(u"-u")) return SHELL_SUCCESS;
  PrintLevel3(STR_L3_INVALID_ARGUMENT, u"type", u"-a & -u");
  return SHELL_INVALID_PARAMETER;
}

constexpr COMMAND_SHAPE TYPE_SHAPE = {
    .Name = u"type", .Options = TYPE_OPTIONS, .MinArguments = 1, .CheckFirst = CheckOneMode};
// Large reads keep the calls per byte low. The text goes out a slice of the
// read at a time, from one buffer reused for the whole file: a slow console
// (115200 baud prints about 11 KB a second) still sees Ctrl-C and Ctrl-S
// within a slice.
constexpr UINTN READ_SIZE = 64 * 1024;
constexpr UINTN SLICE_SIZE = 4096;
// An ASCII byte shows as at most two characters (a bare LF as CR LF).
constexpr UINTN SHOWN_CAPACITY = 2 * SLICE_SIZE + 1;
constexpr CHAR16 BYTE_ORDER_MARK = 0xFEFF;

enum class TEXT_MODE { UNDECIDED, ASCII, UCS2 };

// Line ends are normalised to CR LF, so a bare LF (also one that starts a
// chunk) gains its CR. Put returns where the next character goes.
struct LINE_STATE {
  BOOLEAN AfterCr = FALSE;

  CHAR16* Put(CHAR16* Out, CHAR16 Char, bool Printable) {
    if (Char == u'\n') {
      if (!AfterCr) *Out++ = u'\r';
      *Out++ = u'\n';
      AfterCr = FALSE;
      return Out;
    }
    AfterCr = Char == u'\r';
    *Out++ = Char == u'\r' || Printable ? Char : u'.';
    return Out;
  }
};

// Shows Bytes[Start, End) in Shown (NUL-terminated); returns its length.
UINTN ShowSlice(const UINT8* Bytes, UINTN Start, UINTN End, TEXT_MODE Mode, LINE_STATE& Line, CHAR16* Shown) {
  CHAR16* Out = Shown;
  if (Mode == TEXT_MODE::ASCII) {
    for (UINTN I = Start; I < End; ++I) Out = Line.Put(Out, Bytes[I], Bytes[I] >= 0x20 && Bytes[I] <= 0x7E);
  } else {
    for (UINTN I = Start; I + 1 < End; I += 2) {
      const CHAR16 Char = static_cast<CHAR16>(Bytes[I] | (Bytes[I + 1] << 8));
      Out = Line.Put(Out, Char, Char >= 0x20);
    }
  }
  *Out = 0;
  return static_cast<UINTN>(Out - Shown);
}

// The file's data goes out as text: PrintText, so that "%H" or "^%" inside a
// file are never taken for mark-up.
EFI_STATUS PrintFile(SHELL_FILE_HANDLE Handle, TEXT_MODE Mode) {
  POOL_PTR<UINT8> Read = AllocateArray<UINT8>(READ_SIZE);
  POOL_PTR<CHAR16> Shown = AllocateArray<CHAR16>(SHOWN_CAPACITY);
  if (!Read || !Shown) return EFI_OUT_OF_RESOURCES;
  const UINT8* Bytes = Read.Get();
  TRY_STATUS(gEfiShellProtocol->SetFilePosition(Handle, 0));
  LINE_STATE Line;
  bool First = true;
  UINTN Size = READ_SIZE;
  do {
    if (IsBreakRequested()) return EFI_ABORTED;
    Size = READ_SIZE;
    TRY_STATUS(gEfiShellProtocol->ReadFile(Handle, &Size, Read.Get()));
    UINTN Start = 0;
    if (First) {
      const bool Marked = Size >= 2 && (Bytes[0] | (Bytes[1] << 8)) == BYTE_ORDER_MARK;
      if (Mode == TEXT_MODE::UNDECIDED) Mode = Marked ? TEXT_MODE::UCS2 : TEXT_MODE::ASCII;
      // The mark says how the text is stored; it is no part of the text.
      if (Marked && Mode == TEXT_MODE::UCS2) Start = 2;
      First = false;
    }
    for (UINTN Slice = 0; Slice < Size; Slice += SLICE_SIZE) {
      if (Slice != 0 && IsBreakRequested()) return EFI_ABORTED;
      const UINTN End = Size - Slice < SLICE_SIZE ? Size : Slice + SLICE_SIZE;
      if (ShowSlice(Bytes, Slice < Start ? Start : Slice, End, Mode, Line, Shown.Get()) != 0) {
        TRY_STATUS(PrintText(Shown.Get()));
      }
    }
  } while (Size == READ_SIZE);
  return PrintText(u"\r\n");
}

SHELL_STATUS PrintOneFile(const EFI_SHELL_FILE_INFO& File, const void* Mode) {
  if (EFI_ERROR(File.Status) || File.Handle == nullptr) {
    PrintLevel3(STR_L3_CANNOT_OPEN, u"type", File.FullName);
    return SHELL_NOT_FOUND;
  }
  if (IsDirectoryHandle(File.Handle) == EFI_SUCCESS) {
    PrintLevel3(STR_L3_IS_DIRECTORY, u"type", File.FullName);
    return SHELL_NOT_FOUND;
  }
  const EFI_STATUS Status = PrintFile(File.Handle, *static_cast<const TEXT_MODE*>(Mode));
  // The break was seen once, by this file; the next files must not print.
  if (Status == EFI_ABORTED) return SHELL_ABORTED;
  if (EFI_ERROR(Status)) {
    PrintLevel3(STR_L3_NOT_SUCCESSFUL, u"type", File.FullName);
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandType(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, TYPE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const TEXT_MODE Mode = Args.Flag(u"-a")   ? TEXT_MODE::ASCII
                         : Args.Flag(u"-u") ? TEXT_MODE::UCS2
                                            : TEXT_MODE::UNDECIDED;
  return ForEachMatchingFile(u"type", Args, STR_L3_CANNOT_OPEN, PrintOneFile, &Mode);
}

constexpr HELP_PAGE TYPE_HELP = {39,
                                  ".TH type 0 \"print a file to StdOut\"\r\n"
                                  ".SH NAME\r\n"
                                  "Prints the contents of files.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "type [-a|-u] file [file...]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  -a    - Reads the files as ASCII text.\r\n"
                                  "  -u    - Reads the files as UCS-2 text.\r\n"
                                  "  file  - A file name; wildcards are allowed.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "type prints each file to standard output. Without -a or -u a file that\r\n"
                                  "starts with the byte-order mark is read as UCS-2 and any other as ASCII.\r\n"
                                  "Characters that cannot be shown print as \".\". The alias cat does the same.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  fs0:\\> type readme.txt\r\n"
                                  "  fs0:\\> type -a *.log\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            Every file was printed.\r\n"
                                  "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                  "  SHELL_NOT_FOUND          A file was not found, or is a directory.\r\n"
                                  "  SHELL_ABORTED            The user stopped the command.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION TYPE_COMMAND = {u"type", CommandType, 3, TRUE, TYPE_HELP, {}};
