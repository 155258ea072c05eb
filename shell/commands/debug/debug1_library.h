// The debug1 command library: memory, variable and device inspection.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY DEBUG1_COMMAND_LIBRARY;
