#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"
#include "shell/lib/library_state.h"

namespace {

SHELL_STATUS CommandEndFor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"endfor");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  if (gEfiShellParametersProtocol->Argc > 1) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"endfor");
    return SHELL_INVALID_PARAMETER;
  }
  // The `for` line runs next and decides whether another pass follows.
  const BLOCK_TAG_SEARCH For = {SEEK_TOWARDS_START, u"for", u"endfor", nullptr, false, false, false};
  if (!SeekBlockTag(Script, For)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"For", u"EndFor", CurrentLineNumber(Script));
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

constexpr HII_STRING ENDFOR_HELP = {18,
                                    u".TH endfor 0 \"ends a for loop\"\n"
                                    u".SH NAME\n"
                                    u"Ends the body of a FOR loop.\n"
                                    u".SH SYNOPSIS\n"
                                    u"ENDFOR\n"
                                    u".SH OPTIONS\n"
                                    u"None.\n"
                                    u".SH DESCRIPTION\n"
                                    u"NOTES:\n"
                                    u"  1. ENDFOR is only valid inside a script.\n"
                                    u"  2. It goes back to its FOR line, which starts the next pass or, after the\n"
                                    u"     last one, continues after the ENDFOR.\n"
                                    u".SH EXAMPLES\n"
                                    u"  * See the help of FOR.\n"
                                    u".SH RETURNVALUES\n"
                                    u"  SHELL_SUCCESS             The loop goes on.\n"
                                    u"  SHELL_NOT_FOUND           No FOR line belongs to this ENDFOR.\n"
                                    u"  SHELL_UNSUPPORTED         ENDFOR was used outside a script.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION ENDFOR_COMMAND = {u"endfor", CommandEndFor, 1, FALSE, ENDFOR_HELP, {}};
