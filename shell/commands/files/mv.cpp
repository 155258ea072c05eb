#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/file_paths.h"
#include "shell/commands/files/level2_arguments.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_messages.h"
#include "shell/commands/files/move_list.h"
#include "shell/lib/break_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/print.h"

SHELL_STATUS CommandMv(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  constexpr ARG_SPEC MV_OPTIONS[] = {{nullptr, ARG_FLAG}};
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel2Command(u"mv", MV_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  const UINTN Arguments = Package == nullptr ? 0 : GetPositionalCount(Package) - 1;
  if (Arguments == 0) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_TOO_FEW, u"mv");
    return SHELL_INVALID_PARAMETER;
  }
  // Overwrite questions are always asked: a move gives no quiet mode. The
  // copy between volumes replaces without asking again.
  COPY_SESSION Session = {TRUE, TRUE, u"mv", SHELL_PROMPT_RESPONSE_NO_ANSWER, FALSE};

  POOL_PTR<CHAR16> CurrentDestination;
  const CHAR16* Destination = nullptr;
  if (Arguments == 1) {
    const CHAR16* Current = gEfiShellProtocol->GetCurDir(nullptr);
    if (Current == nullptr) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_NO_CURRENT_DIRECTORY, u"mv");
      return SHELL_INVALID_PARAMETER;
    }
    CurrentDestination.Reset(StrDup(Current));
    if (!CurrentDestination) return SHELL_OUT_OF_RESOURCES;
    Destination = CurrentDestination.Get();
  } else {
    Destination = GetPositional(Package, Arguments);
  }

  const UINTN Sources = Arguments == 1 ? 1 : Arguments - 1;
  for (UINTN Position = 1; Position <= Sources; ++Position) {
    if (Session.BreakSeen || IsBreakRequested()) {
      Session.BreakSeen = TRUE;
      break;
    }
    const CHAR16* Source = GetPositional(Package, Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    // Read-only matches stay in the list with their failed open, to be
    // reported as read-only.
    (void)OpenMatchingFiles(Source, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, &List);
    if (CountFileList(List) == 0) {
      if (List != nullptr) (void)CloseMatchingFiles(&List);
      (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_FILE_NOT_FOUND, u"mv", Source);
      Result = SHELL_NOT_FOUND;
      continue;
    }
    const SHELL_STATUS Moved = MoveFileList(List, Destination, &Session);
    if (Result == SHELL_SUCCESS) Result = Moved;
    if (EFI_ERROR(CloseMatchingFiles(&List)) && Result == SHELL_SUCCESS) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_FILE_ERROR, u"mv", GetPositional(Package, 1),
                           EFI_ACCESS_DENIED);
      Result = SHELL_ACCESS_DENIED;
    }
  }
  if (Session.BreakSeen || IsBreakRequested()) return SHELL_ABORTED;
  return Result;
}
