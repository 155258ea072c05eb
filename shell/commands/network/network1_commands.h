// The network-1 commands, each defined in its own file.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION IFCONFIG_COMMAND;
extern const SHELL_COMMAND_DEFINITION PING_COMMAND;
