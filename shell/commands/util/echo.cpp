/*
 * Prints its arguments as one line, or sets or reports the shell's echo state. CommandEcho tests
 * the switches first, then for a missing message, and only then builds the line. The state itself
 * is kept behind SetEchoState and GetEchoState, not in this command.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/echo_state.h"

namespace {

constexpr ARG_SPEC ECHO_OPTIONS[] = {{u"-on", ARG_FLAG}, {u"-off", ARG_FLAG}, {nullptr, ARG_FLAG}};
// Negative numbers are text to print, not options.
constexpr COMMAND_SHAPE ECHO_SHAPE = {.Name = u"echo", .Options = ECHO_OPTIONS, .NumbersAreArguments = TRUE};

constexpr HII_STRING STR_ECHO_ON = {21, "Echo is on.\r\n"};
constexpr HII_STRING STR_ECHO_OFF = {22, "Echo is off.\r\n"};
constexpr HII_STRING ECHO_STRINGS[] = {STR_ECHO_ON, STR_ECHO_OFF};

SHELL_STATUS CommandEcho(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, ECHO_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // Tested before -off, so with both switches the echo is turned on; message text beside either
  // switch is not printed.
  if (Args.Flag(u"-on")) {
    SetEchoState(TRUE);
    return SHELL_SUCCESS;
  }
  if (Args.Flag(u"-off")) {
    SetEchoState(FALSE);
    return SHELL_SUCCESS;
  }
  const UINTN Count = Args.PositionalCount();
  // PositionalCount includes the command name at position 0, so a count of 1 means no message.
  if (Count <= 1) {
    PrintLevel3(GetEchoState() ? STR_ECHO_ON : STR_ECHO_OFF);
    return SHELL_SUCCESS;
  }
  STRING_BUILDER Line;
  for (UINTN Position = 1; Position < Count; ++Position) {
    // A blank goes before every argument but the first: echo Hello World has positions 1 and 2 and
    // gives "Hello World". Longer runs of blanks between arguments on the command line are thus
    // lost.
    if ((Position > 1 && !Line.TryAppendChar(u' ')) || !Line.TryAppend(Args.Positional(Position))) {
      // The line is printed only once complete, so running out of memory prints no part of it. The
      // text is passed as a %s argument, so percent signs in it are not read as a format.
      return SHELL_OUT_OF_RESOURCES;
    }
  }
  (void)PrintAt(-1, -1, u"%s\r\n", Line.Text());
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE ECHO_HELP = {35,
                                  ".TH echo 0 \"display text or control text output\"\r\n"
                                  ".SH NAME\r\n"
                                  "Prints a message, or turns the echo of script lines on or off.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "echo [-on|-off] [message]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  -on      - Shows each script line before it runs.\r\n"
                                  "  -off     - Stops showing script lines.\r\n"
                                  "  message  - The text to print.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "echo prints its arguments separated by single blanks. Without arguments\r\n"
                                  "it tells whether script lines are echoed. Its result does not change\r\n"
                                  "lasterror.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> echo Hello World\r\n"
                                  "  Shell> echo -off\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The message was printed or the state changed.\r\n"};

}  // namespace

// echo -off inside a script must not disturb the script's last error.
constinit const SHELL_COMMAND_DEFINITION ECHO_COMMAND = {u"echo", CommandEcho, 3, FALSE, ECHO_HELP, ECHO_STRINGS};
