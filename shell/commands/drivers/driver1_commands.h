// The driver-1 commands, each defined in its own file.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION DEVICES_COMMAND;
extern const SHELL_COMMAND_DEFINITION DEVTREE_COMMAND;
extern const SHELL_COMMAND_DEFINITION DH_COMMAND;
extern const SHELL_COMMAND_DEFINITION DRIVERS_COMMAND;
extern const SHELL_COMMAND_DEFINITION OPENINFO_COMMAND;

