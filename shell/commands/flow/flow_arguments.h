// Argument parsing as the level-1 commands share it.
#pragma once

#include "shell/lib/arg_parser.h"
#include "shell/lib/command_registry.h"

// Parses the running command's arguments with Table. A flag the table lacks
// prints the library's unknown-flag message with Command; running out of
// memory is SHELL_OUT_OF_RESOURCES, never a silent success.
SHELL_STATUS ParseFlowArguments(const CHAR16* Command, const ARG_SPEC* Table, ARG_PACKAGE** Package);
