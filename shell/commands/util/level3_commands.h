// The handlers of the level-3 library, each in its own file.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "platform/uefi/system_table.h"

// Gives the nine command handlers one signature, image handle and system table in and shell status
// out, so that one function pointer type fits them all. No argument list is passed: CommandPause
// and CommandTouch, for example, ignore both parameters and get their arguments from StartCommand.
SHELL_STATUS CommandAlias(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandCls(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandEcho(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandGetMtc(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandHelp(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandPause(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandTouch(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandType(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS CommandVer(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
