// The acpiview library's one command, defined in acpiview.cpp.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION ACPIVIEW_COMMAND;
