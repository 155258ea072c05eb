/*
 * Asks the firmware for its next monotonic count and prints it in hexadecimal. CommandGetMtc makes
 * one boot-services call, maps its failures to shell statuses without a message of its own, and
 * prints on success.
 */
#include "platform/runtime/firmware.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE GETMTC_SHAPE = {.Name = u"getmtc", .Options = NO_OPTIONS, .MaxArguments = 0};

// Padded with zeros to 16 digits, the full width of a UINT64; L selects the 64-bit argument. A
// count of 0x100000005 prints as 0000000100000005.
constexpr HII_STRING STR_MONOTONIC_COUNT = {30, "%016Lx\r\n"};
constexpr HII_STRING GETMTC_STRINGS[] = {STR_MONOTONIC_COUNT};

SHELL_STATUS CommandGetMtc(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, GETMTC_SHAPE);
  if (Start.Ended()) return Start.Result();

  UINT64 MonotonicCount = 0;
  // The call advances the firmware's counter, so each successful run uses up a value.
  const EFI_STATUS Status = gBS->GetNextMonotonicCount(&MonotonicCount);
  // EFI_SECURITY_VIOLATION is itself an error code, so it must be tested before the general check,
  // which would otherwise report it as SHELL_DEVICE_ERROR.
  if (Status == EFI_SECURITY_VIOLATION) return SHELL_SECURITY_VIOLATION;
  if (EFI_ERROR(Status)) return SHELL_DEVICE_ERROR;
  PrintLevel3(STR_MONOTONIC_COUNT, MonotonicCount);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE GETMTC_HELP = {36,
                                    ".TH getmtc 0 \"gets the MTC count\"\r\n"
                                    ".SH NAME\r\n"
                                    "Prints the firmware's next monotonic count.\r\n"
                                    ".SH SYNOPSIS\r\n"
                                    "getmtc\r\n"
                                    ".SH OPTIONS\r\n"
                                    "None.\r\n"
                                    ".SH DESCRIPTION\r\n"
                                    "getmtc asks the firmware for its next monotonic count and prints it as a\r\n"
                                    "16-digit hexadecimal number. Each call gives a larger value.\r\n"
                                    ".SH EXAMPLES\r\n"
                                    "  Shell> getmtc\r\n"
                                    ".SH RETURNVALUES\r\n"
                                    "  SHELL_SUCCESS            The count was printed.\r\n"
                                    "  SHELL_DEVICE_ERROR       The firmware could not give a count.\r\n"
                                    "  SHELL_SECURITY_VIOLATION The firmware refused to give a count.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION GETMTC_COMMAND = {u"getmtc", CommandGetMtc, 3,
                                                           TRUE,      GETMTC_HELP,   GETMTC_STRINGS};
