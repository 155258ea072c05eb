/*
 * Binds drivers to controllers through the firmware's ConnectController, for one handle, for the
 * handles that carry a device path, or for the console devices. CommandConnect checks the
 * arguments, sorts them into a controller and an optional driver list, and then either makes the
 * one call itself or passes the list to ConnectEverything. The -c flag leaves this route early for
 * ConnectConsoleVariables. One successful connect is enough for success, except with -c, where
 * every console variable has to succeed.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "shell/commands/drivers/console_variables.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/commands/drivers/reconnect_state.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"

namespace {

// The entry with a null name closes the table.
constexpr ARG_SPEC CONNECT_OPTIONS[] = {{u"-c", ARG_FLAG}, {u"-r", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE CONNECT_SHAPE = {.Name = u"connect", .Options = CONNECT_OPTIONS};

constexpr HII_STRING STR_CONNECT_NOTHING = {26, "%HConnect%N No drivers could be connected.\r\n"};
constexpr HII_STRING CONNECT_STRINGS[] = {STR_CONNECT_NOTHING};

// Every handle with a device path, with the driver list given or with any.
bool ConnectEverything(EFI_HANDLE* Drivers, BOOLEAN Recursive) {
  bool Connected = false;
  POOL_PTR<EFI_HANDLE> Handles(GetHandleList(&EFI_DEVICE_PATH_PROTOCOL::GUID));
  // The list ends at a null handle; without a list the loop is skipped and the result is false.
  for (UINTN I = 0; Handles && Handles[I] != nullptr; ++I) {
    const EFI_STATUS Status = gBS->ConnectController(Handles[I], Drivers, nullptr, Recursive);
    // A handle that does not connect is passed over without a message, and the walk goes on to the
    // next one.
    if (EFI_ERROR(Status)) continue;
    Connected = true;
    PrintDriver1(STR_DRV_HANDLE_RESULT, u"Connect", HandleToIndex(Handles[I]), Status);
  }
  return Connected;
}

// Two handles connect that controller with that driver, one plain device handle leaves the choice
// of driver to the firmware, and one driver handle or none goes through every handle with a device
// path.
SHELL_STATUS CommandConnect(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, CONNECT_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const UINTN Count = Args.ArgumentCount();
  const BOOLEAN All = Args.Flag(u"-c");
  const BOOLEAN Recursive = Args.Flag(u"-r");
  // While a reconnect is in progress a third positional argument is let through, but the loop
  // below still reads only the first two.
  const UINTN MostHandles = ReconnectInProgress() ? 3 : 2;
  // -c stands alone, without handles or -r. -r takes at most one handle, so "connect 1F 2A" passes
  // while "connect -r 1F 2A" is refused.
  if (Count > MostHandles || (All && Count != 0) || (Recursive && Count > 1) || (Recursive && All)) {
    PrintDriver1(STR_DRV_TOO_MANY, u"connect");
    return SHELL_INVALID_PARAMETER;
  }
  if (All) return EFI_ERROR(ConnectConsoleVariables()) ? SHELL_DEVICE_ERROR : SHELL_SUCCESS;

  // Both handle texts are checked before anything is connected.
  EFI_HANDLE Handles[2] = {};
  bool Bad = false;
  // Positional arguments count from 1 here. The loop does not stop at a bad handle, so when both
  // are wrong both are reported.
  for (UINTN I = 0; I < Count && I < 2; ++I) {
    Handles[I] = HandleFromArgument(Args.Positional(I + 1));
    if (Handles[I] == nullptr) {
      PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"connect", Args.Positional(I + 1));
      Bad = true;
    }
  }
  if (Bad) return SHELL_INVALID_PARAMETER;
  // Only the second handle must be a driver; the first may be a device or, when it stands alone, a
  // driver.
  if (Handles[1] != nullptr && !HandleHasProtocol(Handles[1], EFI_DRIVER_BINDING_PROTOCOL::GUID)) {
    PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, u"connect", Args.Positional(2));
    return SHELL_INVALID_PARAMETER;
  }

  EFI_HANDLE Controller = Handles[0];
  // ConnectController expects a driver list that ends with a null handle, so the second element
  // has to stay null.
  EFI_HANDLE Driver[2] = {Handles[1], nullptr};
  // A lone driver handle changes roles: for "connect 2A" with 2A a driver, Driver becomes {2A,
  // null} and Controller null, which leads to ConnectEverything below.
  if (Handles[1] == nullptr && Controller != nullptr && HandleHasProtocol(Controller, EFI_DRIVER_BINDING_PROTOCOL::GUID)) {
    Driver[0] = Controller;
    Controller = nullptr;
  }
  // Without a driver the call gets a null pointer, which leaves the choice to the firmware, and
  // not a pointer to an empty list.
  EFI_HANDLE* DriverList = Driver[0] == nullptr ? nullptr : Driver;
  bool Connected = false;
  if (Controller != nullptr) {
    const EFI_STATUS Status = gBS->ConnectController(Controller, DriverList, nullptr, Recursive);
    Connected = !EFI_ERROR(Status);
    // A failure without a named driver prints no status line, only the general message below; with
    // a named driver both appear.
    if (Connected || DriverList != nullptr) {
      PrintDriver1(STR_DRV_HANDLE_RESULT, u"Connect", HandleToIndex(Controller), Status);
    }
  } else {
    Connected = ConnectEverything(DriverList, Recursive);
  }
  if (!Connected) {
    PrintDriver1(STR_CONNECT_NOTHING);
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE CONNECT_HELP = {93,
                                     ".TH connect 0 \"connect a driver\"\r\n"
                                     ".SH NAME\r\n"
                                     "Connects drivers to devices.\r\n"
                                     ".SH SYNOPSIS\r\n"
                                     "connect [[DeviceHandle] [DriverHandle] | [-c] | [-r]]\r\n"
                                     ".SH OPTIONS\r\n"
                                     "  -c           - Connects the devices the console variables name.\r\n"
                                     "  -r           - Connects recursively, down to the children.\r\n"
                                     "  DeviceHandle - The device to connect (hexadecimal).\r\n"
                                     "  DriverHandle - The only driver to connect it to (hexadecimal).\r\n"
                                     ".SH DESCRIPTION\r\n"
                                     "Without handles every device with a device path is connected. A single\r\n"
                                     "handle that is a driver is connected to every device it supports.\r\n"
                                     ".SH EXAMPLES\r\n"
                                     "  Shell> connect -r\r\n"
                                     "  Shell> connect 1F 2A\r\n"
                                     ".SH RETURNVALUES\r\n"
                                     "  SHELL_SUCCESS            Drivers were connected.\r\n"
                                     "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                     "  SHELL_DEVICE_ERROR       Nothing could be connected.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION CONNECT_COMMAND = {u"connect", CommandConnect, 0, TRUE, CONNECT_HELP,
                                                            CONNECT_STRINGS};
