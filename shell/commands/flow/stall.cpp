/*
 * Pauses for a number of microseconds given as text. StartCommand checks the command line against
 * STALL_SHAPE, the one argument is converted to a number, and the boot service Stall does the
 * waiting. Each step that fails ends the command with its own status, so no wait starts on a bad
 * argument.
 */
#include "platform/runtime/firmware.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
// Exactly one argument is accepted. NumbersAreArguments makes a word such as "-1" arrive as a
// value instead of an unknown flag, so it is the conversion in CommandStall that judges it.
constexpr COMMAND_SHAPE STALL_SHAPE = {
    .Name = u"stall", .Options = NO_OPTIONS, .MinArguments = 1, .MaxArguments = 1, .NumbersAreArguments = TRUE};

// 15 is the next number after the shared messages, which end at 14.
constexpr HII_STRING STR_STALL_FAILED = {15, "%H%s%N: BootService Stall() failed\r\n"};
constexpr HII_STRING STALL_STRINGS[] = {STR_STALL_FAILED};

SHELL_STATUS CommandStall(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, STALL_SHAPE);
  if (Start.Ended()) return Start.Result();

  // The argument is present here: with MinArguments at 1, a line without one has already ended at
  // Start.
  const CHAR16* Text = Start.Arguments().Positional(1);
  UINT64 Microseconds = 0;
  // The message repeats the text as typed, since Microseconds holds nothing useful after a failed
  // conversion.
  if (EFI_ERROR(TextToUint64(Text, &Microseconds, FALSE, FALSE))) {
    PrintLevel1(STR_L1_INVALID_ARGUMENT, u"stall", Text);
    return SHELL_INVALID_PARAMETER;
  }
  // The firmware's clock: virtual time under test costs no wall time.
  if (EFI_ERROR(gBS->Stall(static_cast<UINTN>(Microseconds)))) {
    PrintLevel1(STR_STALL_FAILED, u"stall");
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE STALL_HELP = {
    24,
    ".TH stall 0 \"stall the operation\"\n"
    ".SH NAME\n"
    "Waits for a number of microseconds.\n"
    ".SH SYNOPSIS\n"
    "STALL time\n"
    ".SH OPTIONS\n"
    "  time - The wait in microseconds: decimal, or hexadecimal after 0x.\n"
    ".SH DESCRIPTION\n"
    "NOTES:\n"
    "  1. The wait runs on the firmware's clock (the boot service Stall).\n"
    ".SH EXAMPLES\n"
    "  * To wait for one second:\n"
    "    fs0:\\> stall 1000000\n"
    ".SH RETURNVALUES\n"
    "  SHELL_SUCCESS             The time has passed.\n"
    "  SHELL_INVALID_PARAMETER   The time is missing, not a number, or a flag is unknown.\n"
    "  SHELL_DEVICE_ERROR        The firmware's Stall failed.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION STALL_COMMAND = {u"stall", CommandStall, 1, FALSE, STALL_HELP, STALL_STRINGS};
