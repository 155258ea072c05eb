/*
 * Restarts or powers off the machine through the firmware's runtime services. CommandReset turns
 * the options into one reset type and an optional text and hands both to ResetSystem. With -fwui
 * it first calls RequestFirmwareUi, which leaves the wish for the setup screen in a firmware
 * variable; if that reports a failure, the command ends and no reset takes place.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC RESET_OPTIONS[] = {
    {u"-w", ARG_VALUE}, {u"-s", ARG_VALUE}, {u"-c", ARG_VALUE}, {u"-fwui", ARG_FLAG}, {nullptr, ARG_FLAG}};
// No free arguments are taken: a text belongs to the option before it, which is why -w, -s and -c
// are declared with a value.
constexpr COMMAND_SHAPE RESET_SHAPE = {.Name = u"reset", .Options = RESET_OPTIONS, .MaxArguments = 0};
constexpr UINT64 EFI_OS_INDICATIONS_BOOT_TO_FW_UI = 0x0000000000000001ULL;

// Asks for the setup screen at the next boot, when the firmware offers one.
SHELL_STATUS RequestFirmwareUi() {
  UINT64 Supported = 0;
  UINTN Size = sizeof(Supported);
  // OsIndicationsSupported is the firmware's own statement of which requests it understands.
  // GetVariable sets Size to the length it found, so a value that is not exactly eight bytes is
  // refused.
  if (EFI_ERROR(gRT->GetVariable(u"OsIndicationsSupported", &EFI_GLOBAL_VARIABLE, nullptr, &Size, &Supported)) ||
      Size != sizeof(Supported)) {
    return SHELL_UNSUPPORTED;
  }
  if ((Supported & EFI_OS_INDICATIONS_BOOT_TO_FW_UI) == 0) return SHELL_SUCCESS;
  UINT64 Indications = 0;
  // The call above wrote to Size, so it is set again for the second read.
  Size = sizeof(Indications);
  if (EFI_ERROR(gRT->GetVariable(u"OsIndications", &EFI_GLOBAL_VARIABLE, nullptr, &Size, &Indications))) {
    // The variable need not exist yet; the request then starts with no bits set.
    Indications = 0;
  }
  // Added to the bits already there so that other pending requests survive: 0x4 becomes 0x5.
  Indications |= EFI_OS_INDICATIONS_BOOT_TO_FW_UI;
  // Non-volatile, because the request has to outlast the reset. An existing variable can only be
  // rewritten with the attributes it already has, and these are the ones UEFI defines for
  // OsIndications.
  const UINT32 Attributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
  if (EFI_ERROR(
          gRT->SetVariable(u"OsIndications", &EFI_GLOBAL_VARIABLE, Attributes, sizeof(Indications), &Indications))) {
    return SHELL_UNSUPPORTED;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandReset(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, RESET_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // Flag tells whether the option was given at all, with or without a text; the text is fetched
  // separately by Value.
  const BOOLEAN Warm = Args.Flag(u"-w");
  const BOOLEAN Shutdown = Args.Flag(u"-s");
  const BOOLEAN Cold = Args.Flag(u"-c");
  // Two kinds of reset at once count as too many arguments.
  if ((Warm && (Shutdown || Cold)) || (Shutdown && Cold)) return ReportTooManyArguments(LEVEL2_GROUP, u"reset");
  // Has to come before ResetSystem, which does not return when it works.
  if (Args.Flag(u"-fwui")) {
    const SHELL_STATUS FirmwareUi = RequestFirmwareUi();
    if (FirmwareUi != SHELL_SUCCESS) return FirmwareUi;
  }
  // Cold is the type both for -c and for no option. Data is null when no text was given.
  EFI_RESET_TYPE Type = EfiResetCold;
  const CHAR16* Data = Args.Value(u"-c");
  if (Warm) {
    Type = EfiResetWarm;
    Data = Args.Value(u"-w");
  } else if (Shutdown) {
    Type = EfiResetShutdown;
    Data = Args.Value(u"-s");
  }
  // StrSize counts bytes and includes the terminator, which ResetSystem expects in its data:
  // "maintenance" has 11 characters and is passed as 24 bytes. Without a text the size is 0.
  // EFI_SUCCESS marks a reset that was asked for, not one caused by an error.
  gRT->ResetSystem(Type, EFI_SUCCESS, Data == nullptr ? 0 : StrSize(Data), Data);
  // A firmware that returns from ResetSystem could not reset.
  return SHELL_DEVICE_ERROR;
}

constexpr HELP_PAGE RESET_HELP = {142,
                                   ".TH reset 0 \"Reset the system.\"\r\n"
                                   ".SH NAME\r\n"
                                   "Restarts or powers off the machine.\r\n"
                                   ".SH SYNOPSIS\r\n"
                                   "reset [-w [string]] [-s [string]] [-c [string]] [-fwui]\r\n"
                                   ".SH OPTIONS\r\n"
                                   "  -w      - Warm reset.\r\n"
                                   "  -s      - Shuts the machine down.\r\n"
                                   "  -c      - Cold reset (also the default).\r\n"
                                   "  -fwui   - Asks the firmware to start its setup screen at the next boot.\r\n"
                                   "  string  - A text handed to the firmware with the reset.\r\n"
                                   ".SH DESCRIPTION\r\n"
                                   "reset restarts the machine: cold by default, warm with -w, or powers it off\r\n"
                                   "with -s. Only one kind of reset may be given.\r\n"
                                   ".SH EXAMPLES\r\n"
                                   "  Shell> reset\r\n"
                                   "  Shell> reset -s \"maintenance\"\r\n"
                                   ".SH RETURNVALUES\r\n"
                                   "  SHELL_INVALID_PARAMETER  More than one kind of reset was given.\r\n"
                                   "  SHELL_UNSUPPORTED        The firmware cannot start its setup screen.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION RESET_COMMAND = {u"reset", CommandReset, 2, TRUE, RESET_HELP, {}};
