#include "shell/commands/drivers/console_variables.h"
#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/reconnect_state.h"

namespace {

constexpr ARG_SPEC RECONNECT_OPTIONS[] = {{u"-r", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE RECONNECT_SHAPE = {.Name = u"reconnect", .Options = RECONNECT_OPTIONS};

// disconnect and then connect, each reading the same command line.
SHELL_STATUS CommandReconnect(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  const COMMAND_START Start = StartCommand(DRIVER1_GROUP, RECONNECT_SHAPE);
  if (Start.Ended()) return Start.Result();
  const BOOLEAN Consoles = Start.Arguments().Flag(u"-r");
  const RECONNECT_SCOPE Reconnecting;
  const SHELL_STATUS Disconnected = DISCONNECT_COMMAND.Handler(ImageHandle, SystemTable);
  if (Disconnected != SHELL_SUCCESS) return Disconnected;
  if (Consoles) (void)ConnectConsoleVariables();
  return CONNECT_COMMAND.Handler(ImageHandle, SystemTable);
}

constexpr HII_STRING RECONNECT_HELP = {96,
                                       u".TH reconnect 0 \"reconnect drivers\"\r\n"
                                       u".SH NAME\r\n"
                                       u"Disconnects drivers and connects them again.\r\n"
                                       u".SH SYNOPSIS\r\n"
                                       u"reconnect DeviceHandle [DriverHandle [ChildHandle]] | [-r]\r\n"
                                       u".SH OPTIONS\r\n"
                                       u"  -r           - Reconnects every device, the consoles too.\r\n"
                                       u"  DeviceHandle - The device to reconnect (hexadecimal).\r\n"
                                       u"  DriverHandle - Only this driver (hexadecimal).\r\n"
                                       u"  ChildHandle  - Only this child (hexadecimal).\r\n"
                                       u".SH DESCRIPTION\r\n"
                                       u"reconnect runs disconnect and then connect with the same arguments.\r\n"
                                       u".SH EXAMPLES\r\n"
                                       u"  Shell> reconnect 1F\r\n"
                                       u"  Shell> reconnect -r\r\n"
                                       u".SH RETURNVALUES\r\n"
                                       u"  SHELL_SUCCESS            The drivers were reconnected.\r\n"
                                       u"  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                       u"  SHELL_NOT_FOUND          Nothing could be disconnected.\r\n"
                                       u"  SHELL_DEVICE_ERROR       Nothing could be connected.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION RECONNECT_COMMAND = {u"reconnect", CommandReconnect, 0, TRUE, RECONNECT_HELP,
                                                              {}};
