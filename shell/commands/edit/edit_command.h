// The edit command, which joins the debug1 library.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION EDIT_COMMAND;
