/*
 * Stops drivers through the firmware's DisconnectController, either on one device or on every
 * handle in the system. The command first settles which form was asked for from -r, -nc and the
 * argument count. The single form turns up to three handle numbers into handles and checks them
 * all before anything is stopped, then prints the firmware's status and maps it to a shell status.
 * The -r form walks a list of all handles and afterwards connects the consoles again unless -nc
 * was given.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "shell/commands/drivers/console_variables.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/driver_result.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"

namespace {

constexpr ARG_SPEC DISCONNECT_OPTIONS[] = {{u"-r", ARG_FLAG}, {u"-nc", ARG_FLAG}, {nullptr, ARG_FLAG}};
// The permitted argument count depends on -r, so CommandDisconnect checks it itself.
constexpr COMMAND_SHAPE DISCONNECT_SHAPE = {.Name = u"disconnect", .Options = DISCONNECT_OPTIONS};

SHELL_STATUS DisconnectEverything(BOOLEAN ReconnectConsoles) {
  // The list is a snapshot. Stopping a bus driver can remove child handles that are still in it,
  // so a later call may fail on such an entry; the loop ignores that and goes on. A null list
  // skips the loop.
  POOL_PTR<EFI_HANDLE> Handles(GetHandleList(nullptr));
  for (UINTN I = 0; Handles && Handles[I] != nullptr; ++I) {
    (void)gBS->DisconnectController(Handles[I], nullptr, nullptr);
  }
  // This has to follow the loop: consoles connected earlier would be stopped again when their
  // handles came up.
  if (ReconnectConsoles) (void)ConnectConsoleVariables();
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandDisconnect(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, DISCONNECT_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const UINTN Count = Args.ArgumentCount();
  // With -r there is no device to name, so a single argument is already too many.
  if (Args.Flag(u"-r")) {
    if (Count != 0) return ReportTooManyArguments(DRIVER1_GROUP, u"disconnect");
    return DisconnectEverything(!Args.Flag(u"-nc"));
  }
  // Without -r, -nc has nothing to act on: "disconnect -nc 1F" ends here as well, although it
  // names a device.
  if (Args.Flag(u"-nc") || Count == 0) return ReportTooFewArguments(DRIVER1_GROUP, u"disconnect");
  if (Count > 3) return ReportTooManyArguments(DRIVER1_GROUP, u"disconnect");

  // Device, driver and child, in the order given.
  EFI_HANDLE Handles[3] = {};
  // Slots that get no argument stay nullptr, which the firmware reads as all drivers or all
  // children: "disconnect 1F 2A" stops driver 2A on device 1F with all its children there. A text
  // that gives no handle must therefore end the command, or it would widen the request.
  for (UINTN I = 0; I < Count; ++I) {
    Handles[I] = HandleFromArgument(Args.Positional(I + 1));
    if (Handles[I] == nullptr) {
      PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"disconnect", Args.Positional(I + 1));
      return SHELL_INVALID_PARAMETER;
    }
  }
  // Only the driver slot is checked for a protocol, and only when it was given.
  if (Handles[1] != nullptr && !HandleHasProtocol(Handles[1], EFI_DRIVER_BINDING_PROTOCOL::GUID)) {
    PrintDriver1(STR_DRV_NOT_A, u"disconnect", HandleToIndex(Handles[1]), u"driver handle");
    return SHELL_INVALID_PARAMETER;
  }
  // Numbered before the call: a child that goes has no number afterwards.
  const UINTN Numbers[3] = {HandleToIndex(Handles[0]), HandleToIndex(Handles[1]), HandleToIndex(Handles[2])};
  const EFI_STATUS Status = gBS->DisconnectController(Handles[0], Handles[1], Handles[2]);
  // Printed for success and failure alike; %r shows the status as text.
  PrintDriver1(STR_DRV_THREE_HANDLE_RESULT, u"Disconnect", Numbers[0], Numbers[1], Numbers[2], Status);
  return ShellStatusOfDriverResult(Status);
}

// The literals join into one text. Its RETURNVALUES section has to follow the statuses
// CommandDisconnect and ShellStatusOfDriverResult give.
constexpr HELP_PAGE DISCONNECT_HELP = {89,
                                        ".TH disconnect 0 \"disconnect a driver\"\r\n"
                                        ".SH NAME\r\n"
                                        "Disconnects drivers from devices.\r\n"
                                        ".SH SYNOPSIS\r\n"
                                        "disconnect DeviceHandle [DriverHandle [ChildHandle]] [-r] [-nc]\r\n"
                                        ".SH OPTIONS\r\n"
                                        "  -r           - Disconnects every driver from every device, then\r\n"
                                        "                 connects the consoles again.\r\n"
                                        "  -nc          - With -r: leaves the consoles disconnected.\r\n"
                                        "  DeviceHandle - The device to disconnect (hexadecimal).\r\n"
                                        "  DriverHandle - Only this driver is stopped (hexadecimal).\r\n"
                                        "  ChildHandle  - Only this child is stopped (hexadecimal).\r\n"
                                        ".SH DESCRIPTION\r\n"
                                        "disconnect stops the drivers that manage a device, or one of them, or\r\n"
                                        "only one child that driver created, and prints the result.\r\n"
                                        ".SH EXAMPLES\r\n"
                                        "  Shell> disconnect 1F\r\n"
                                        "  Shell> disconnect -r -nc\r\n"
                                        ".SH RETURNVALUES\r\n"
                                        "  SHELL_SUCCESS            The drivers were stopped.\r\n"
                                        "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                        "  SHELL_NOT_FOUND          Nothing could be disconnected.\r\n"
                                        "  SHELL_SECURITY_VIOLATION The firmware refused it.\r\n"};

}  // namespace

// The last member is empty because the command prints only messages of the shared driver-1 group.
constinit const SHELL_COMMAND_DEFINITION DISCONNECT_COMMAND = {u"disconnect", CommandDisconnect, 0, TRUE,
                                                               DISCONNECT_HELP, {}};
