// The hexedit command, which joins the debug1 library.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION HEXEDIT_COMMAND;
