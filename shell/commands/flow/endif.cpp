/*
 * Implements `endif`, which has no effect on the script beyond a check that it closes a block.
 * Whichever branch ran, the script can arrive here, and execution simply goes on after this line.
 * CommandEndIf looks backwards for the matching `if` and reports an error when there is none.
 */
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"

namespace {

constexpr COMMAND_SHAPE ENDIF_SHAPE = {.Name = u"endif", .Options = nullptr, .MaxArguments = 0};

SHELL_STATUS CommandEndIf(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // An `endif` with words after it is refused before the script is asked for.
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, ENDIF_SHAPE);
  if (Start.Ended()) return Start.Result();
  if (!InRunningScript(u"Endif")) return SHELL_UNSUPPORTED;
  // FindOnly is set, so the current line stays at the `endif`; moving to the `if` would run the
  // block again. Going backwards, an `endif` raises the depth and an `if` lowers it: after if, if,
  // endif, the last `endif` counts 2, 1, 0 and pairs with the first `if`.
  const BLOCK_TAG_SEARCH OpeningIf = {SCRIPT_TOWARDS_START, u"if", u"endif", nullptr, false, true, false};
  if (!SeekBlockTag(OpeningIf)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"If", u"EndIf", ScriptCurrentLineNumber());
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE ENDIF_HELP = {20,
                                   ".TH endif 0 \"ends an if block\"\n"
                                   ".SH NAME\n"
                                   "Ends the block of an IF, with or without an ELSE.\n"
                                   ".SH SYNOPSIS\n"
                                   "ENDIF\n"
                                   ".SH OPTIONS\n"
                                   "None.\n"
                                   ".SH DESCRIPTION\n"
                                   "NOTES:\n"
                                   "  1. ENDIF is only valid inside a script, after a matching IF.\n"
                                   ".SH EXAMPLES\n"
                                   "  * See the help of IF.\n"
                                   ".SH RETURNVALUES\n"
                                   "  SHELL_SUCCESS             The IF block ends here.\n"
                                   "  SHELL_INVALID_PARAMETER   ENDIF was given arguments.\n"
                                   "  SHELL_DEVICE_ERROR        No IF belongs to this ENDIF.\n"
                                   "  SHELL_UNSUPPORTED         ENDIF was used outside a script.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION ENDIF_COMMAND = {u"endif", CommandEndIf, 1, FALSE, ENDIF_HELP, {}};
