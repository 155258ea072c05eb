// The debug1 commands of this folder, each defined in its own file.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION DMEM_COMMAND;
extern const SHELL_COMMAND_DEFINITION DMPSTORE_COMMAND;
extern const SHELL_COMMAND_DEFINITION MEMMAP_COMMAND;
extern const SHELL_COMMAND_DEFINITION MM_COMMAND;
extern const SHELL_COMMAND_DEFINITION PCI_COMMAND;  // in shell/commands/pci
extern const SHELL_COMMAND_DEFINITION SETVAR_COMMAND;
extern const SHELL_COMMAND_DEFINITION SMBIOSVIEW_COMMAND;  // in shell/commands/smbios
