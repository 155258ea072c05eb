/*
 * Parses a command's arguments and turns the parser's EFI status into the shell status its handler
 * returns.
 */
#include "shell/commands/flow/flow_arguments.h"

#include "platform/runtime/pool.h"
#include "shell/commands/flow/flow_strings.h"

SHELL_STATUS ParseFlowArguments(const CHAR16* Command, const ARG_SPEC* Table, ARG_PACKAGE** Package) {
  CHAR16* Problem = nullptr;
  // Numbers such as "-1" are values here, not flags.
  const EFI_STATUS Status = ParseArguments(Table, Package, &Problem, TRUE);
  // Frees the problem text on every return, after the message below has used it.
  POOL_PTR<CHAR16> ProblemOwner(Problem);
  if (Status == EFI_VOLUME_CORRUPTED && Problem != nullptr) {
    PrintFlowMessage(STR_FLOW_UNKNOWN_FLAG, Command, Problem);
    return SHELL_INVALID_PARAMETER;
  }
  if (Status == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
  // Also catches EFI_VOLUME_CORRUPTED when no problem text came with it; no message is printed
  // then.
  if (EFI_ERROR(Status)) return SHELL_INVALID_PARAMETER;
  return SHELL_SUCCESS;
}
