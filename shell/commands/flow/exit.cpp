/*
 * Turns an exit line into an exit request. StartCommand reads the arguments by EXIT_SHAPE,
 * CommandExit converts the optional code, and RequestExit is told whether the script or the whole
 * shell is to end. EXIT_COMMAND ties the name, the handler and the help page together.
 */
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/number_text.h"
#include "shell/lib/script_control.h"

namespace {

// The entry with the null name closes the table.
constexpr ARG_SPEC EXIT_OPTIONS[] = {{u"/b", ARG_FLAG}, {nullptr, ARG_FLAG}};
// Numbers count as arguments, so a word such as "-1" reaches the conversion in CommandExit and is
// not looked up as a flag.
constexpr COMMAND_SHAPE EXIT_SHAPE = {.Name = u"exit", .Options = EXIT_OPTIONS, .NumbersAreArguments = TRUE};

SHELL_STATUS CommandExit(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, EXIT_SHAPE);
  // The outcome is already settled here, so it is passed on and the arguments are not read.
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // Stays 0 when no code is typed, so a bare exit hands back 0.
  UINT64 Code = 0;
  if (const CHAR16* Text = Args.Positional(1)) {
    // Returning here skips RequestExit, so a mistyped code ends neither the script nor the shell.
    if (EFI_ERROR(TextToUint64(Text, &Code, FALSE, FALSE))) {
      PrintLevel1(STR_L1_INVALID_ARGUMENT, u"exit", Text);
      return SHELL_INVALID_PARAMETER;
    }
  }
  // At the prompt /b has no script to end, so the shell itself ends.
  RequestExit(IsScriptRunning() && Args.Flag(u"/b"), Code);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE EXIT_HELP = {
    16,
    ".TH exit 0 \"exits the script or shell\"\n"
    ".SH NAME\n"
    "Exits the running script, or the shell itself.\n"
    ".SH SYNOPSIS\n"
    "EXIT [/b] [exit-code]\n"
    ".SH OPTIONS\n"
    "  /b        - Leaves only the running script; its caller goes on.\n"
    "  exit-code - The code to hand back: decimal, or hexadecimal after 0x.\n"
    "              0 when it is left out.\n"
    ".SH DESCRIPTION\n"
    "NOTES:\n"
    "  1. Inside a script, EXIT /b ends that script alone and stores the code\n"
    "     in lasterror, where the calling script can test it.\n"
    "  2. Without /b, or at the prompt, the whole shell ends and returns the\n"
    "     code to whoever started it.\n"
    ".SH EXAMPLES\n"
    "  * To leave a script with the code 3 and go back to its caller:\n"
    "    fs0:\\> exit /b 3\n"
    "  * To end the shell:\n"
    "    fs0:\\> exit\n"
    ".SH RETURNVALUES\n"
    "  SHELL_SUCCESS             The exit was requested.\n"
    "  SHELL_INVALID_PARAMETER   The exit code is not a number, or a flag is unknown.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION EXIT_COMMAND = {u"exit", CommandExit, 1, TRUE, EXIT_HELP, {}};
