// The level-1 command library: the flow-control commands of scripts.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY LEVEL1_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE FLOW_HELP_PAGES;
