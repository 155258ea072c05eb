// bcfg as a library of its own: its own package, and the profile of the
// first library that asks for it (debug1, then install1).
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY BCFG_COMMAND_LIBRARY;
// install1 has no package and no command of its own: it only asks for bcfg.
extern const SHELL_COMMAND_LIBRARY INSTALL1_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE BCFG_HELP_PAGES;
