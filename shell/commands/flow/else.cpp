/*
 * Implements `else` for a running script. The command is reached when the lines of the `if` branch
 * have run, so its work is to skip the other branch by making the matching `endif` the current
 * line. Two searches towards the start first check the block without moving anything, and a third
 * one towards the end makes the jump. On failure the script's position is unchanged.
 */
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"

namespace {

constexpr COMMAND_SHAPE ELSE_SHAPE = {.Name = u"else", .Options = nullptr, .MaxArguments = 0};

SHELL_STATUS CommandElse(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // An `else` with words after it is refused before the script is asked for.
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, ELSE_SHAPE);
  if (Start.Ended()) return Start.Result();
  if (!InRunningScript(u"Else")) return SHELL_UNSUPPORTED;
  // The opening `if` must be there, and must not have had an `else` already.
  const BLOCK_TAG_SEARCH OpeningIf = {SCRIPT_TOWARDS_START, u"if", u"endif", nullptr, false, true, false};
  // Here an earlier `else` raises the depth instead of an `endif`. In a lone if, else, else, the
  // second `else` counts 2 at the first one and 1 at the `if`, never reaches 0, and is refused. A
  // complete inner if and else cancel each other out.
  const BLOCK_TAG_SEARCH OnlyElse = {SCRIPT_TOWARDS_START, u"if", u"else", nullptr, false, true, false};
  if (!SeekBlockTag(OpeningIf) || !SeekBlockTag(OnlyElse)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"If", u"Else", ScriptCurrentLineNumber());
    return SHELL_DEVICE_ERROR;
  }
  // FindOnly is off, so the `endif` found becomes current. An inner `if` raises the depth, and its
  // own `endif` lowers it again.
  const BLOCK_TAG_SEARCH EndIf = {SCRIPT_TOWARDS_END, u"endif", u"if", nullptr, false, false, false};
  if (!SeekBlockTag(EndIf)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"EndIf", u"Else", ScriptCurrentLineNumber());
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

// The return values listed here mirror CommandElse and need to change with it.
constexpr HELP_PAGE ELSE_HELP = {23,
                                  ".TH else 0 \"part of an 'if' conditional statement\"\n"
                                  ".SH NAME\n"
                                  "Starts the lines an IF runs when its condition does not hold.\n"
                                  ".SH SYNOPSIS\n"
                                  "IF condition THEN\n"
                                  "  ...\n"
                                  "ELSE\n"
                                  "  ...\n"
                                  "ENDIF\n"
                                  ".SH OPTIONS\n"
                                  "None.\n"
                                  ".SH DESCRIPTION\n"
                                  "NOTES:\n"
                                  "  1. ELSE is only valid inside a script, between an IF and its ENDIF.\n"
                                  "  2. An IF has at most one ELSE.\n"
                                  ".SH EXAMPLES\n"
                                  "  * See the help of IF.\n"
                                  ".SH RETURNVALUES\n"
                                  "  SHELL_SUCCESS             The script continues at the ENDIF.\n"
                                  "  SHELL_INVALID_PARAMETER   ELSE was given arguments.\n"
                                  "  SHELL_DEVICE_ERROR        No IF or ENDIF belongs to this ELSE.\n"
                                  "  SHELL_UNSUPPORTED         ELSE was used outside a script.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION ELSE_COMMAND = {u"else", CommandElse, 1, FALSE, ELSE_HELP, {}};
