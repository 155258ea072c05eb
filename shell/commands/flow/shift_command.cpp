#include "platform/runtime/pool.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"

SHELL_STATUS RunShift(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"shift");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  if (Script->Argc < 2) {
    PrintFlowMessage(STR_FLOW_TOO_FEW, u"shift");
    return SHELL_UNSUPPORTED;
  }
  // Every argument is kept, so the count shrinks and no entry is left empty.
  FreePool(Script->Argv[0]);
  for (UINTN Index = 0; Index + 1 < Script->Argc; ++Index) Script->Argv[Index] = Script->Argv[Index + 1];
  Script->Argv[--Script->Argc] = nullptr;
  return SHELL_SUCCESS;
}
