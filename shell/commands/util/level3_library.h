// The level-3 command library: interactive utilities.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY LEVEL3_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE UTIL_HELP_PAGES;
