/*
 * Checks a script's endif line: it takes no further words, needs a running script, and must have
 * an opening if, found by searching back.
 */
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"
#include "shell/lib/library_state.h"

SHELL_STATUS RunEndIf(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // Argc counts the command name too, so a bare endif has 1.
  if (gEfiShellParametersProtocol->Argc > 1) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"endif");
    return SHELL_INVALID_PARAMETER;
  }
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"Endif");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  // Going backwards, if is the tag looked for and endif its counterpart, the reverse of a forward
  // search.
  const BLOCK_TAG_SEARCH OpeningIf = {SEEK_TOWARDS_START, u"if", u"endif", nullptr, false, true, false};
  if (!SeekBlockTag(Script, OpeningIf)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"If", u"EndIf", CurrentLineNumber(Script));
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}
