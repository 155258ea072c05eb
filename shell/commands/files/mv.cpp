/*
 * Moves every source argument to one destination. The destination is the last argument or, when
 * only one argument is given, the current directory. For each source CommandMv opens the list of
 * matching entries, lets MoveFileList do the moving and closes the list again. One COPY_SESSION
 * serves all sources, so an answer of All given for one source also holds for the next, and a
 * break seen inside a list stops the loop here.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/move_list.h"
#include "shell/lib/break_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

namespace {

// No named options: the entry with the null name only closes the list.
constexpr ARG_SPEC MV_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE MV_SHAPE = {.Name = u"mv", .Options = MV_OPTIONS, .MinArguments = 1};

SHELL_STATUS CommandMv(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, MV_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();
  SHELL_STATUS Result = SHELL_SUCCESS;

  // ArgumentCount leaves out position 0, so Positional(Arguments) is the last argument.
  const UINTN Arguments = Args.ArgumentCount();
  // Overwrite questions are always asked: a move gives no quiet mode. The
  // copy between volumes replaces without asking again.
  COPY_SESSION Session = {TRUE, TRUE, u"mv", SHELL_PROMPT_RESPONSE_NO_ANSWER, FALSE};

  // Owns the text Destination points to when the current directory is used; it is declared out
  // here so that it outlives the branch that fills it.
  POOL_PTR<CHAR16> CurrentDestination;
  const CHAR16* Destination = nullptr;
  if (Arguments == 1) {
    const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
    if (Current == nullptr) {
      PrintLevel2(STR_L2_NO_CURRENT_DIRECTORY, u"mv");
      return SHELL_INVALID_PARAMETER;
    }
    CurrentDestination.Reset(StrDup(Current));
    if (!CurrentDestination) return SHELL_OUT_OF_RESOURCES;
    Destination = CurrentDestination.Get();
  } else {
    Destination = Args.Positional(Arguments);
  }

  // For "mv a b dir" Arguments is 3, so positions 1 and 2 are sources and position 3 is the
  // destination. A lone argument is itself the source.
  const UINTN Sources = Arguments == 1 ? 1 : Arguments - 1;
  for (UINTN Position = 1; Position <= Sources; ++Position) {
    if (Session.BreakSeen || IsBreakRequested()) {
      Session.BreakSeen = TRUE;
      break;
    }
    const CHAR16* Source = Args.Positional(Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    // Read-only matches stay in the list with their failed open, to be
    // reported as read-only.
    (void)OpenMatchingFiles(Source, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, &List);
    // The count decides, not the status of the open. A list may exist and still count as empty, so
    // it has to be closed before going on to the next source.
    if (CountFileList(List) == 0) {
      if (List != nullptr) (void)CloseMatchingFiles(&List);
      PrintLevel2(STR_L2_FILE_NOT_FOUND, u"mv", Source);
      // A missing source overwrites what Result held, while the status of a move is taken over
      // only when nothing has failed yet.
      Result = SHELL_NOT_FOUND;
      continue;
    }
    const SHELL_STATUS Moved = MoveFileList(List, Destination, &Session);
    if (Result == SHELL_SUCCESS) Result = Moved;
    // The close comes first in the condition so that it runs whatever Result holds. Its failure
    // becomes the result only when there is no earlier one to hide.
    if (EFI_ERROR(CloseMatchingFiles(&List)) && Result == SHELL_SUCCESS) {
      PrintLevel2(STR_L2_FILE_ERROR, u"mv", Args.Positional(1), EFI_ACCESS_DENIED);
      Result = SHELL_ACCESS_DENIED;
    }
  }
  // A break outranks every status collected in the loop, including one that arrives after the last
  // source.
  if (Session.BreakSeen || IsBreakRequested()) return SHELL_ABORTED;
  return Result;
}

constexpr HELP_PAGE MV_HELP = {140,
                                ".TH mv 0 \"Moves files.\"\r\n"
                                ".SH NAME\r\n"
                                "Moves or renames files and directories.\r\n"
                                ".SH SYNOPSIS\r\n"
                                "mv src [src...] [dst]\r\n"
                                ".SH OPTIONS\r\n"
                                "  src  - A source file or directory; wildcards are allowed.\r\n"
                                "  dst  - The new name, or the directory to move into; without it, the\r\n"
                                "         current directory.\r\n"
                                ".SH DESCRIPTION\r\n"
                                "Within one volume mv renames; between volumes it copies and deletes the\r\n"
                                "source once the copy succeeded. Before an existing file is replaced mv asks\r\n"
                                "Yes, No, All or Cancel. The current directory, its ancestors and\r\n"
                                "read-only files are not moved.\r\n"
                                ".SH EXAMPLES\r\n"
                                "  fs0:\\> mv old.txt new.txt\r\n"
                                "  fs0:\\> mv *.log logs\r\n"
                                "  fs0:\\> mv fs0:\\data.bin fs1:\\\r\n"
                                ".SH RETURNVALUES\r\n"
                                "  SHELL_SUCCESS            Everything was moved.\r\n"
                                "  SHELL_INVALID_PARAMETER  An entry could not be moved as asked.\r\n"
                                "  SHELL_NOT_FOUND          A source was not found.\r\n"
                                "  SHELL_ACCESS_DENIED      The copy to another volume failed.\r\n"
                                "  SHELL_ABORTED            The user cancelled the move.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION MV_COMMAND = {u"mv", CommandMv, 2, TRUE, MV_HELP, {}};
