#include "platform/runtime/str16.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/echo_state.h"

namespace {

constexpr ARG_SPEC ECHO_OPTIONS[] = {{u"-on", ARG_FLAG}, {u"-off", ARG_FLAG}, {nullptr, ARG_FLAG}};
// Negative numbers are text to print, not options.
constexpr COMMAND_SHAPE ECHO_SHAPE = {.Name = u"echo", .Options = ECHO_OPTIONS, .NumbersAreArguments = TRUE};

constexpr HII_STRING STR_ECHO_ON = {21, u"Echo is on.\r\n"};
constexpr HII_STRING STR_ECHO_OFF = {22, u"Echo is off.\r\n"};
constexpr HII_STRING ECHO_STRINGS[] = {STR_ECHO_ON, STR_ECHO_OFF};

SHELL_STATUS CommandEcho(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, ECHO_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  if (Args.Flag(u"-on")) {
    SetEchoState(TRUE);
    return SHELL_SUCCESS;
  }
  if (Args.Flag(u"-off")) {
    SetEchoState(FALSE);
    return SHELL_SUCCESS;
  }
  const UINTN Count = Args.PositionalCount();
  if (Count <= 1) {
    PrintLevel3(GetEchoState() ? STR_ECHO_ON : STR_ECHO_OFF);
    return SHELL_SUCCESS;
  }
  STRING_BUILDER Line;
  for (UINTN Position = 1; Position < Count; ++Position) {
    if ((Position > 1 && !Line.TryAppendChar(u' ')) || !Line.TryAppend(Args.Positional(Position))) {
      return SHELL_OUT_OF_RESOURCES;
    }
  }
  (void)PrintAt(-1, -1, u"%s\r\n", Line.Text());
  return SHELL_SUCCESS;
}

constexpr HII_STRING ECHO_HELP = {35,
                                  u".TH echo 0 \"display text or control text output\"\r\n"
                                  u".SH NAME\r\n"
                                  u"Prints a message, or turns the echo of script lines on or off.\r\n"
                                  u".SH SYNOPSIS\r\n"
                                  u"echo [-on|-off] [message]\r\n"
                                  u".SH OPTIONS\r\n"
                                  u"  -on      - Shows each script line before it runs.\r\n"
                                  u"  -off     - Stops showing script lines.\r\n"
                                  u"  message  - The text to print.\r\n"
                                  u".SH DESCRIPTION\r\n"
                                  u"echo prints its arguments separated by single blanks. Without arguments\r\n"
                                  u"it tells whether script lines are echoed. Its result does not change\r\n"
                                  u"lasterror.\r\n"
                                  u".SH EXAMPLES\r\n"
                                  u"  Shell> echo Hello World\r\n"
                                  u"  Shell> echo -off\r\n"
                                  u".SH RETURNVALUES\r\n"
                                  u"  SHELL_SUCCESS            The message was printed or the state changed.\r\n"};

}  // namespace

// echo -off inside a script must not disturb the script's last error.
constinit const SHELL_COMMAND_DEFINITION ECHO_COMMAND = {u"echo", CommandEcho, 3, FALSE, ECHO_HELP, ECHO_STRINGS};
