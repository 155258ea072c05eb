/*
 * Moves a running script to a label. CommandGoto checks that a script is running, reads the one
 * argument, puts a colon before it and lets SeekBlockTag look for that label line. It changes no
 * loop state itself: a for loop left by the jump keeps its state on its line, and CommandFor deals
 * with it when that line is reached again.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"

namespace {

// Holds just the closing entry, so goto has no flags of its own.
constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
// Exactly one argument is allowed, which is why CommandGoto can use Positional(1) without a null
// test. Numbers count as arguments, so a label named "-1" is not taken for a flag.
constexpr COMMAND_SHAPE GOTO_SHAPE = {
    .Name = u"goto", .Options = NO_OPTIONS, .MinArguments = 1, .MaxArguments = 1, .NumbersAreArguments = TRUE};

SHELL_STATUS CommandGoto(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // Comes first, so at the prompt the command is refused before its arguments are looked at.
  if (!InRunningScript(u"Goto")) return SHELL_UNSUPPORTED;
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, GOTO_SHAPE);
  if (Start.Ended()) return Start.Result();

  STRING_BUILDER Label;
  // Label lines start with a colon that the user leaves out: "goto Done" searches for ":Done".
  // Either append can run out of memory, and a partly built label must not be searched for.
  if (!Label.TryAppendChar(u':') || !Label.TryAppend(Start.Arguments().Positional(1))) return SHELL_OUT_OF_RESOURCES;
  // Loops below the goto are not entered; loops around it can be left.
  const BLOCK_TAG_SEARCH Search = {SCRIPT_TOWARDS_END, u"endfor", u"for", Label.Text(), false, false, true};
  // The last flag, unset in the searches of for, lets this one go on from the top of the script,
  // so a label above the goto is found as well.
  if (!SeekBlockTag(Search)) {
    PrintLevel1(STR_L1_NO_MATCHING, Label.Text(), u"Goto", ScriptCurrentLineNumber());
    return SHELL_NOT_FOUND;
  }
  return SHELL_SUCCESS;
}

// Notes 2 and 3 describe how the search in CommandGoto is set up, so a change to its tags or flags
// has to be repeated here.
constexpr HELP_PAGE GOTO_HELP = {19,
                                  ".TH goto 0 \"moves to a label\"\n"
                                  ".SH NAME\n"
                                  "Continues a script at the line after a label.\n"
                                  ".SH SYNOPSIS\n"
                                  "GOTO label\n"
                                  ".SH OPTIONS\n"
                                  "  label - The name of a line that reads :label.\n"
                                  ".SH DESCRIPTION\n"
                                  "NOTES:\n"
                                  "  1. GOTO is only valid inside a script.\n"
                                  "  2. The label is looked for below the GOTO first, then from the top of the\n"
                                  "     script down to the GOTO.\n"
                                  "  3. A GOTO can leave a FOR loop but cannot jump into one: labels inside a\n"
                                  "     loop that the search enters at its FOR line are not seen.\n"
                                  ".SH EXAMPLES\n"
                                  "  * To skip a part of a script:\n"
                                  "    goto Done\n"
                                  "    echo never shown\n"
                                  "    :Done\n"
                                  ".SH RETURNVALUES\n"
                                  "  SHELL_SUCCESS             The script continues after the label.\n"
                                  "  SHELL_INVALID_PARAMETER   The label is missing or more than one was given.\n"
                                  "  SHELL_NOT_FOUND           The label is not in the script.\n"
                                  "  SHELL_UNSUPPORTED         GOTO was used outside a script.\n"};

}  // namespace

// The empty last field means that goto adds no message strings of its own.
constinit const SHELL_COMMAND_DEFINITION GOTO_COMMAND = {u"goto", CommandGoto, 1, FALSE, GOTO_HELP, {}};
