/*
 * Runs `endfor` on an explicitly passed script object by moving it back to the matching `for`
 * line.
 */
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"
#include "shell/lib/library_state.h"

SHELL_STATUS RunEndFor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"endfor");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  // The first argument is the command name, so a count above 1 means extra words.
  if (gEfiShellParametersProtocol->Argc > 1) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"endfor");
    return SHELL_INVALID_PARAMETER;
  }
  // The `for` line runs next and decides whether another pass follows.
  const BLOCK_TAG_SEARCH For = {SEEK_TOWARDS_START, u"for", u"endfor", nullptr, false, false, false};
  // Loops that ended earlier in the body are passed over whole, because each `endfor` met going
  // backwards raises the depth and its `for` lowers it.
  if (!SeekBlockTag(Script, For)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"For", u"EndFor", CurrentLineNumber(Script));
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}
