/*
 * Sends a running script on at a label. RunGoto needs a running script and exactly one label, and
 * leaves the move itself to SeekBlockTag, which gets the script and the label text. Each failure
 * prints its own message here except a failed parse and lack of memory, which end with a status
 * alone.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/flow_arguments.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};

}  // namespace

SHELL_STATUS RunGoto(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"Goto");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  ARG_PACKAGE* Package = nullptr;
  const SHELL_STATUS Parsed = ParseFlowArguments(u"goto", NO_OPTIONS, &Package);
  if (Parsed != SHELL_SUCCESS) return Parsed;
  SCOPE_EXIT FreePackage([&] { FreeArgumentPackage(Package); });
  // The count includes the command's own word at index 0, so `goto done` counts 2 and the label is
  // at index 1.
  if (GetPositionalCount(Package) > 2) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"goto");
    return SHELL_INVALID_PARAMETER;
  }
  if (GetPositionalCount(Package) < 2) {
    PrintFlowMessage(STR_FLOW_TOO_FEW, u"goto");
    return SHELL_INVALID_PARAMETER;
  }
  // A label line starts with a colon that the command leaves out: `goto done` seeks ":done".
  STRING_BUILDER Label;
  if (!Label.TryAppendChar(u':') || !Label.TryAppend(GetPositional(Package, 1))) return SHELL_OUT_OF_RESOURCES;
  // Loops below the goto are not entered; loops around it can be left.
  const BLOCK_TAG_SEARCH Search = {SEEK_TOWARDS_END, u"endfor", u"for", Label.Text(), false, false, true};
  if (!SeekBlockTag(Script, Search)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, Label.Text(), u"Goto", CurrentLineNumber(Script));
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}
