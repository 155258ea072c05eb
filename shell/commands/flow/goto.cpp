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

SHELL_STATUS CommandGoto(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"Goto");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  ARG_PACKAGE* Package = nullptr;
  const SHELL_STATUS Parsed = ParseFlowArguments(u"goto", NO_OPTIONS, &Package);
  if (Parsed != SHELL_SUCCESS) return Parsed;
  SCOPE_EXIT FreePackage([&] { FreeArgumentPackage(Package); });
  if (GetPositionalCount(Package) > 2) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"goto");
    return SHELL_INVALID_PARAMETER;
  }
  if (GetPositionalCount(Package) < 2) {
    PrintFlowMessage(STR_FLOW_TOO_FEW, u"goto");
    return SHELL_INVALID_PARAMETER;
  }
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

constexpr HII_STRING GOTO_HELP = {19,
                                  u".TH goto 0 \"moves to a label\"\n"
                                  u".SH NAME\n"
                                  u"Continues a script at the line after a label.\n"
                                  u".SH SYNOPSIS\n"
                                  u"GOTO label\n"
                                  u".SH OPTIONS\n"
                                  u"  label - The name of a line that reads :label.\n"
                                  u".SH DESCRIPTION\n"
                                  u"NOTES:\n"
                                  u"  1. GOTO is only valid inside a script.\n"
                                  u"  2. The label is looked for below the GOTO first, then from the top of the\n"
                                  u"     script down to the GOTO.\n"
                                  u"  3. A GOTO can leave a FOR loop but cannot jump into one: labels inside a\n"
                                  u"     loop that the search enters at its FOR line are not seen.\n"
                                  u".SH EXAMPLES\n"
                                  u"  * To skip a part of a script:\n"
                                  u"    goto Done\n"
                                  u"    echo never shown\n"
                                  u"    :Done\n"
                                  u".SH RETURNVALUES\n"
                                  u"  SHELL_SUCCESS             The script continues after the label.\n"
                                  u"  SHELL_INVALID_PARAMETER   The label is missing or more than one was given.\n"
                                  u"  SHELL_NOT_FOUND           The label is not in the script.\n"
                                  u"  SHELL_UNSUPPORTED         GOTO was used outside a script.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION GOTO_COMMAND = {u"goto", CommandGoto, 1, FALSE, GOTO_HELP, {}};
