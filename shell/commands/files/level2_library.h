// The level-2 command library: file and environment commands.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY LEVEL2_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE FILES_HELP_PAGES;
