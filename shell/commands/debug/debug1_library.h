// The debug1 command library: memory, variable and device inspection.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY DEBUG1_COMMAND_LIBRARY;

// The help pages of the folders its commands come from, packed by the build.
extern const HELP_ARCHIVE DEBUG_HELP_PAGES;
extern const HELP_ARCHIVE SMBIOS_HELP_PAGES;
extern const HELP_ARCHIVE PCI_HELP_PAGES;
extern const HELP_ARCHIVE EDIT_HELP_PAGES;
extern const HELP_ARCHIVE HEXEDIT_HELP_PAGES;
