#include "platform/runtime/pool.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"

namespace {

SHELL_STATUS CommandShift(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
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

constexpr HII_STRING SHIFT_HELP = {22,
                                   u".TH shift 0 \"move parameters 1 down\"\n"
                                   u".SH NAME\n"
                                   u"Moves the positional parameters of a script down by one.\n"
                                   u".SH SYNOPSIS\n"
                                   u"SHIFT\n"
                                   u".SH OPTIONS\n"
                                   u"None.\n"
                                   u".SH DESCRIPTION\n"
                                   u"NOTES:\n"
                                   u"  1. SHIFT is only valid inside a script.\n"
                                   u"  2. %0 takes the value of %1, %1 that of %2, and so on; arguments beyond\n"
                                   u"     the ninth move into %9 one by one.\n"
                                   u".SH EXAMPLES\n"
                                   u"  * A script started as 'list.nsh a b c' that runs SHIFT sees %1 as b.\n"
                                   u".SH RETURNVALUES\n"
                                   u"  SHELL_SUCCESS             The parameters moved.\n"
                                   u"  SHELL_UNSUPPORTED         No script runs, or it has no parameter left.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION SHIFT_COMMAND = {u"shift", CommandShift, 1, FALSE, SHIFT_HELP, {}};
