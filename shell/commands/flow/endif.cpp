#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"
#include "shell/lib/library_state.h"

namespace {

SHELL_STATUS CommandEndIf(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  if (gEfiShellParametersProtocol->Argc > 1) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"endif");
    return SHELL_INVALID_PARAMETER;
  }
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"Endif");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  const BLOCK_TAG_SEARCH OpeningIf = {SEEK_TOWARDS_START, u"if", u"endif", nullptr, false, true, false};
  if (!SeekBlockTag(Script, OpeningIf)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"If", u"EndIf", CurrentLineNumber(Script));
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HII_STRING ENDIF_HELP = {20,
                                   u".TH endif 0 \"ends an if block\"\n"
                                   u".SH NAME\n"
                                   u"Ends the block of an IF, with or without an ELSE.\n"
                                   u".SH SYNOPSIS\n"
                                   u"ENDIF\n"
                                   u".SH OPTIONS\n"
                                   u"None.\n"
                                   u".SH DESCRIPTION\n"
                                   u"NOTES:\n"
                                   u"  1. ENDIF is only valid inside a script, after a matching IF.\n"
                                   u".SH EXAMPLES\n"
                                   u"  * See the help of IF.\n"
                                   u".SH RETURNVALUES\n"
                                   u"  SHELL_SUCCESS             The IF block ends here.\n"
                                   u"  SHELL_INVALID_PARAMETER   ENDIF was given arguments.\n"
                                   u"  SHELL_DEVICE_ERROR        No IF belongs to this ENDIF.\n"
                                   u"  SHELL_UNSUPPORTED         ENDIF was used outside a script.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION ENDIF_COMMAND = {u"endif", CommandEndIf, 1, FALSE, ENDIF_HELP, {}};
