/*
 * Walks the files named by a command's arguments and hands them to a callback. An argument gets
 * its own match list, closed on every way out and before the next argument is opened; Result
 * carries the first failed visit across arguments.
 */
#include "shell/commands/util/each_matching_file.h"

#include "platform/runtime/pool.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/open_matching_files.h"

SHELL_STATUS ForEachMatchingFile(const CHAR16* Command, const ARG_PACKAGE_PTR& Args, const HII_STRING& OpenFailed,
                                 FILE_VISIT Visit, const void* Context) {
  SHELL_STATUS Result = SHELL_SUCCESS;
  for (UINTN Position = 1; Position < Args.PositionalCount(); ++Position) {
    const CHAR16* Argument = Args.Positional(Position);
    EFI_SHELL_FILE_INFO* List = nullptr;
    const EFI_STATUS OpenStatus = OpenMatchingFiles(Argument, EFI_FILE_MODE_READ, &List);
    // A failed open can still leave the matches it did open in List.
    SCOPE_EXIT CloseList([&List] { (void)CloseMatchingFiles(&List); });
    if (EFI_ERROR(OpenStatus)) {
      PrintLevel3(OpenFailed, Command, Argument);
      return SHELL_NOT_FOUND;
    }
    if (List == nullptr || IsListEmpty(&List->Link)) {
      PrintLevel3(STR_L3_FILE_NOT_FOUND, Command, Argument);
      continue;
    }
    // Link comes back to the list head when all entries are done; the Result test also skips the
    // visits for later arguments.
    for (LIST_ENTRY* Link = List->Link.ForwardLink; Link != &List->Link && Result == SHELL_SUCCESS;
         Link = Link->ForwardLink) {
      if (IsBreakRequested()) return SHELL_ABORTED;
      Result = Visit(*BASE_CR(Link, EFI_SHELL_FILE_INFO, Link), Context);
      if (Result == SHELL_ABORTED) return SHELL_ABORTED;
    }
  }
  return Result;
}
