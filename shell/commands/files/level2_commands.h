// The handlers of the level-2 library, each in its own file.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "platform/uefi/system_table.h"

// The handlers share one signature, so a SHELL_COMMAND_DEFINITION can name its handler the way
// DATE_COMMAND does. The arguments typed by the user are not among the parameters: CommandDate
// leaves both unnamed and gets its arguments from StartCommand. A handler returns a SHELL_STATUS,
// so it has to translate firmware errors itself; date, for example, turns a failed clock read into
// SHELL_DEVICE_ERROR.
SHELL_STATUS CommandCp(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandLs(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandMkdir(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandMv(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandRm(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandAttrib(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandCd(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandDate(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandLoad(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandMap(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandParse(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandReset(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandSet(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandTime(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandTimeZone(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandVol(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
