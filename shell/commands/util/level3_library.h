// The level-3 command library: interactive utilities.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY LEVEL3_COMMAND_LIBRARY;
