#include "shell/lib/command_start.h"

#include "platform/runtime/pool.h"
#include "shell/lib/print.h"

BOOLEAN StartCommand(const CHAR16* CommandName, const ARG_SPEC* Table, EFI_HII_HANDLE HiiHandle,
                     EFI_STRING_ID UnknownFlagId, ARG_PACKAGE** Package, SHELL_STATUS* Result,
                     BOOLEAN NumbersNeverOptions) {
  CHAR16* Problem = nullptr;
  *Package = nullptr;
  *Result = SHELL_SUCCESS;
  const EFI_STATUS Status = ParseArguments(Table, Package, &Problem, NumbersNeverOptions);
  POOL_PTR<CHAR16> ProblemOwner(Problem);
  if (Status == EFI_VOLUME_CORRUPTED && Problem != nullptr) {
    (void)PrintMessageAt(-1, -1, nullptr, HiiHandle, UnknownFlagId, CommandName, Problem);
    *Result = SHELL_INVALID_PARAMETER;
    return FALSE;
  }
  // A failed parse leaves *Package nullptr: nothing to free.
  if (EFI_ERROR(Status)) {
    // Running out of memory is a failure to report; other parse failures
    // end the command quietly.
    if (Status == EFI_OUT_OF_RESOURCES) *Result = SHELL_OUT_OF_RESOURCES;
    return FALSE;
  }
  if (GetFlag(*Package, u"-?")) {
    FreeArgumentPackage(*Package);
    *Package = nullptr;
    return FALSE;
  }
  return TRUE;
}
