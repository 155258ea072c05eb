#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/commands/flow/flow_arguments.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC NO_OPTIONS[] = {{nullptr, ARG_FLAG}};

SHELL_STATUS CommandStall(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  const SHELL_STATUS Parsed = ParseFlowArguments(u"stall", NO_OPTIONS, &Package);
  if (Parsed != SHELL_SUCCESS) return Parsed;
  SCOPE_EXIT FreePackage([&] { FreeArgumentPackage(Package); });
  if (GetPositionalCount(Package) > 2) {
    PrintFlowMessage(STR_FLOW_TOO_MANY, u"stall");
    return SHELL_INVALID_PARAMETER;
  }
  if (GetPositionalCount(Package) < 2) {
    PrintFlowMessage(STR_FLOW_TOO_FEW, u"stall");
    return SHELL_INVALID_PARAMETER;
  }
  const CHAR16* Text = GetPositional(Package, 1);
  UINT64 Microseconds = 0;
  if (EFI_ERROR(TextToUint64(Text, &Microseconds, FALSE, FALSE))) {
    PrintFlowMessage(STR_FLOW_INVALID_ARGUMENT, u"stall", Text);
    return SHELL_INVALID_PARAMETER;
  }
  // The firmware's clock: virtual time under test costs no wall time.
  if (EFI_ERROR(gBS->Stall(static_cast<UINTN>(Microseconds)))) {
    PrintFlowMessage(STR_FLOW_STALL_FAILED, u"stall");
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HII_STRING STALL_HELP = {
    24,
    u".TH stall 0 \"stall the operation\"\n"
    u".SH NAME\n"
    u"Waits for a number of microseconds.\n"
    u".SH SYNOPSIS\n"
    u"STALL time\n"
    u".SH OPTIONS\n"
    u"  time - The wait in microseconds: decimal, or hexadecimal after 0x.\n"
    u".SH DESCRIPTION\n"
    u"NOTES:\n"
    u"  1. The wait runs on the firmware's clock (the boot service Stall).\n"
    u".SH EXAMPLES\n"
    u"  * To wait for one second:\n"
    u"    fs0:\\> stall 1000000\n"
    u".SH RETURNVALUES\n"
    u"  SHELL_SUCCESS             The time has passed.\n"
    u"  SHELL_INVALID_PARAMETER   The time is missing, not a number, or a flag is unknown.\n"
    u"  SHELL_DEVICE_ERROR        The firmware's Stall failed.\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION STALL_COMMAND = {u"stall", CommandStall, 1, FALSE, STALL_HELP, {}};
