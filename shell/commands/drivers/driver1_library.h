// The driver-1 command library: the driver-model and handle commands.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY DRIVER1_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE DRIVERS_HELP_PAGES;
