/*
 * Implements `endfor` by sending the running script back to the `for` line of the same loop. No
 * loop state is held here: the command only finds the line and makes it current, and the `for`
 * command does the rest.
 */
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"

namespace {

constexpr COMMAND_SHAPE ENDFOR_SHAPE = {.Name = u"endfor", .Options = nullptr, .MaxArguments = 0};

SHELL_STATUS CommandEndFor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // The script is asked for before the arguments are looked at, so outside a script the answer is
  // SHELL_UNSUPPORTED even when extra words were given.
  if (!InRunningScript(u"endfor")) return SHELL_UNSUPPORTED;
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, ENDFOR_SHAPE);
  if (Start.Ended()) return Start.Result();
  // The `for` line runs next and decides whether another pass follows.
  const BLOCK_TAG_SEARCH For = {SCRIPT_TOWARDS_START, u"for", u"endfor", nullptr, false, false, false};
  // The search runs backwards, so an `endfor` on the way opens a nested loop and its `for` closes
  // it. After for, for, endfor, the outer `endfor` counts 2, 1, 0 and lands on the first `for`. If
  // none is found the current line stays.
  if (!SeekBlockTag(For)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"For", u"EndFor", ScriptCurrentLineNumber());
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE ENDFOR_HELP = {18,
                                    ".TH endfor 0 \"ends a for loop\"\n"
                                    ".SH NAME\n"
                                    "Ends the body of a FOR loop.\n"
                                    ".SH SYNOPSIS\n"
                                    "ENDFOR\n"
                                    ".SH OPTIONS\n"
                                    "None.\n"
                                    ".SH DESCRIPTION\n"
                                    "NOTES:\n"
                                    "  1. ENDFOR is only valid inside a script.\n"
                                    "  2. It goes back to its FOR line, which starts the next pass or, after the\n"
                                    "     last one, continues after the ENDFOR.\n"
                                    ".SH EXAMPLES\n"
                                    "  * See the help of FOR.\n"
                                    ".SH RETURNVALUES\n"
                                    "  SHELL_SUCCESS             The loop goes on.\n"
                                    "  SHELL_NOT_FOUND           No FOR line belongs to this ENDFOR.\n"
                                    "  SHELL_UNSUPPORTED         ENDFOR was used outside a script.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION ENDFOR_COMMAND = {u"endfor", CommandEndFor, 1, FALSE, ENDFOR_HELP, {}};
