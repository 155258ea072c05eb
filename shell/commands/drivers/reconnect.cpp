/*
 * Joins the disconnect and connect handlers into one command and passes on the status of the one
 * that ended it. Its own parse only checks the command line and learns whether -r is there. A
 * RECONNECT_SCOPE covers both handlers, so ReconnectInProgress answers true for as long as either
 * of them runs.
 */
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
  // It has a name so that it lives to the end of the function: an unnamed temporary would clear
  // the mark before disconnect starts. The final return runs connect to its end before the
  // destructor clears the mark, and the early return clears it too.
  const RECONNECT_SCOPE Reconnecting;
  const SHELL_STATUS Disconnected = DISCONNECT_COMMAND.Handler(ImageHandle, SystemTable);
  // After a failed disconnect nothing is connected, and its status becomes the command's.
  if (Disconnected != SHELL_SUCCESS) return Disconnected;
  // The consoles come back before the general connect. The result is dropped, as connect runs
  // either way and its status decides.
  if (Consoles) (void)ConnectConsoleVariables();
  return CONNECT_COMMAND.Handler(ImageHandle, SystemTable);
}

// The return values must follow the disconnect and connect handlers, whose statuses
// CommandReconnect passes on unchanged.
constexpr HELP_PAGE RECONNECT_HELP = {96,
                                       ".TH reconnect 0 \"reconnect drivers\"\r\n"
                                       ".SH NAME\r\n"
                                       "Disconnects drivers and connects them again.\r\n"
                                       ".SH SYNOPSIS\r\n"
                                       "reconnect DeviceHandle [DriverHandle [ChildHandle]] | [-r]\r\n"
                                       ".SH OPTIONS\r\n"
                                       "  -r           - Reconnects every device, the consoles too.\r\n"
                                       "  DeviceHandle - The device to reconnect (hexadecimal).\r\n"
                                       "  DriverHandle - Only this driver (hexadecimal).\r\n"
                                       "  ChildHandle  - Only this child (hexadecimal).\r\n"
                                       ".SH DESCRIPTION\r\n"
                                       "reconnect runs disconnect and then connect with the same arguments.\r\n"
                                       ".SH EXAMPLES\r\n"
                                       "  Shell> reconnect 1F\r\n"
                                       "  Shell> reconnect -r\r\n"
                                       ".SH RETURNVALUES\r\n"
                                       "  SHELL_SUCCESS            The drivers were reconnected.\r\n"
                                       "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                       "  SHELL_NOT_FOUND          Nothing could be disconnected.\r\n"
                                       "  SHELL_DEVICE_ERROR       Nothing could be connected.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION RECONNECT_COMMAND = {u"reconnect", CommandReconnect, 0, TRUE, RECONNECT_HELP,
                                                              {}};
