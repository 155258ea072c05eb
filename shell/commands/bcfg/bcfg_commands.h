// The command of the bcfg library, defined in bcfg.cpp.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_DEFINITION BCFG_COMMAND;
