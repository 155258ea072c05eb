// The common start of every level-3 command, with the library's own message
// for an unknown flag.
#pragma once

#include "shell/commands/util/level3_messages.h"
#include "shell/lib/command_start.h"

// See StartCommand. With NumbersNeverOptions, "-5" is an argument (echo's text).
inline BOOLEAN StartLevel3Command(const CHAR16* CommandName, const ARG_SPEC* Table, ARG_PACKAGE** Package,
                                  SHELL_STATUS* Result, BOOLEAN NumbersNeverOptions = FALSE) {
  return StartCommand(CommandName, Table, gLevel3HiiHandle, STR_L3_UNKNOWN_FLAG, Package, Result, NumbersNeverOptions);
}
