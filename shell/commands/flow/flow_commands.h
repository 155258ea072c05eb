// The handlers of the level-1 commands; each reads its arguments from the
// shell parameters protocol.
#pragma once

#include "shell/lib/command_registry.h"

// Declares the handlers that LEVEL1_COMMANDS binds to command names. They share one signature so
// that a single table can hold them, and each hands its outcome back as a SHELL_STATUS. A new
// handler needs a declaration here and an entry in that table.
SHELL_STATUS RunIf(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunElse(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunEndIf(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunFor(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunEndFor(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunGoto(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunShift(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunExit(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
SHELL_STATUS RunStall(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
