// The acpiview command library: the ACPI table viewer.
#pragma once

#include "shell/lib/command_library.h"

extern const SHELL_COMMAND_LIBRARY ACPIVIEW_COMMAND_LIBRARY;

// The help pages of the folder, packed by the build.
extern const HELP_ARCHIVE ACPIVIEW_HELP_PAGES;
