/*
 * Runs `else` on an explicitly passed script object: it refuses extra words, checks that a
 * matching `if` lies behind, and jumps forward to the `endif`.
 */
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"
#include "shell/lib/library_state.h"

SHELL_STATUS RunElse(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // Argc counts the command's own name, so 1 means no arguments.
  if (gEfiShellParametersProtocol->Argc > 1) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"else");
    return SHELL_INVALID_PARAMETER;
  }
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"Else");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  // The opening `if` must be there, and must not have had an `else` already.
  const BLOCK_TAG_SEARCH OpeningIf = {SEEK_TOWARDS_START, u"if", u"endif", nullptr, false, true, false};
  const BLOCK_TAG_SEARCH OnlyElse = {SEEK_TOWARDS_START, u"if", u"else", nullptr, false, true, false};
  // Both searches only look. The second runs only if the first succeeds, and either failure gives
  // the same message.
  if (!SeekBlockTag(Script, OpeningIf) || !SeekBlockTag(Script, OnlyElse)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"If", u"Else", CurrentLineNumber(Script));
    return SHELL_DEVICE_ERROR;
  }
  // This search does move the script: the block's own `endif` becomes the current line, which
  // passes over the `else` branch.
  const BLOCK_TAG_SEARCH EndIf = {SEEK_TOWARDS_END, u"endif", u"if", nullptr, false, false, false};
  if (!SeekBlockTag(Script, EndIf)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"EndIf", u"Else", CurrentLineNumber(Script));
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}
