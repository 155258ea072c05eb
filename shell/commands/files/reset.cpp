#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "shell/commands/files/level2_arguments.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_messages.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC RESET_OPTIONS[] = {
    {u"-w", ARG_VALUE}, {u"-s", ARG_VALUE}, {u"-c", ARG_VALUE}, {u"-fwui", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr UINT64 EFI_OS_INDICATIONS_BOOT_TO_FW_UI = 0x0000000000000001ULL;

// Asks for the setup screen at the next boot, when the firmware offers one.
SHELL_STATUS RequestFirmwareUi() {
  UINT64 Supported = 0;
  UINTN Size = sizeof(Supported);
  if (EFI_ERROR(gRT->GetVariable(u"OsIndicationsSupported", &EFI_GLOBAL_VARIABLE, nullptr, &Size, &Supported)) ||
      Size != sizeof(Supported)) {
    return SHELL_UNSUPPORTED;
  }
  if ((Supported & EFI_OS_INDICATIONS_BOOT_TO_FW_UI) == 0) return SHELL_SUCCESS;
  UINT64 Indications = 0;
  Size = sizeof(Indications);
  if (EFI_ERROR(gRT->GetVariable(u"OsIndications", &EFI_GLOBAL_VARIABLE, nullptr, &Size, &Indications))) {
    Indications = 0;
  }
  Indications |= EFI_OS_INDICATIONS_BOOT_TO_FW_UI;
  const UINT32 Attributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
  if (EFI_ERROR(
          gRT->SetVariable(u"OsIndications", &EFI_GLOBAL_VARIABLE, Attributes, sizeof(Indications), &Indications))) {
    return SHELL_UNSUPPORTED;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandReset(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel2Command(u"reset", RESET_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  const BOOLEAN Warm = GetFlag(Package, u"-w");
  const BOOLEAN Shutdown = GetFlag(Package, u"-s");
  const BOOLEAN Cold = GetFlag(Package, u"-c");
  if (GetPositionalCount(Package) > 1 || (Warm && (Shutdown || Cold)) || (Shutdown && Cold)) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_TOO_MANY, u"reset");
    return SHELL_INVALID_PARAMETER;
  }
  if (GetFlag(Package, u"-fwui")) {
    const SHELL_STATUS FirmwareUi = RequestFirmwareUi();
    if (FirmwareUi != SHELL_SUCCESS) return FirmwareUi;
  }
  EFI_RESET_TYPE Type = EfiResetCold;
  const CHAR16* Data = GetValue(Package, u"-c");
  if (Warm) {
    Type = EfiResetWarm;
    Data = GetValue(Package, u"-w");
  } else if (Shutdown) {
    Type = EfiResetShutdown;
    Data = GetValue(Package, u"-s");
  }
  gRT->ResetSystem(Type, EFI_SUCCESS, Data == nullptr ? 0 : StrSize(Data), Data);
  // A firmware that returns from ResetSystem could not reset.
  return SHELL_DEVICE_ERROR;
}

constexpr HII_STRING RESET_HELP = {142,
                                   u".TH reset 0 \"Reset the system.\"\r\n"
                                   u".SH NAME\r\n"
                                   u"Restarts or powers off the machine.\r\n"
                                   u".SH SYNOPSIS\r\n"
                                   u"reset [-w [string]] [-s [string]] [-c [string]] [-fwui]\r\n"
                                   u".SH OPTIONS\r\n"
                                   u"  -w      - Warm reset.\r\n"
                                   u"  -s      - Shuts the machine down.\r\n"
                                   u"  -c      - Cold reset (also the default).\r\n"
                                   u"  -fwui   - Asks the firmware to start its setup screen at the next boot.\r\n"
                                   u"  string  - A text handed to the firmware with the reset.\r\n"
                                   u".SH DESCRIPTION\r\n"
                                   u"reset restarts the machine: cold by default, warm with -w, or powers it off\r\n"
                                   u"with -s. Only one kind of reset may be given.\r\n"
                                   u".SH EXAMPLES\r\n"
                                   u"  Shell> reset\r\n"
                                   u"  Shell> reset -s \"maintenance\"\r\n"
                                   u".SH RETURNVALUES\r\n"
                                   u"  SHELL_INVALID_PARAMETER  More than one kind of reset was given.\r\n"
                                   u"  SHELL_UNSUPPORTED        The firmware cannot start its setup screen.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION RESET_COMMAND = {u"reset", CommandReset, 2, TRUE, RESET_HELP, {}};
