// The common start of every level-2 command, with the library's own message
// for an unknown flag.
#pragma once

#include "shell/commands/files/level2_messages.h"
#include "shell/lib/command_start.h"

// See StartCommand. With NumbersNeverOptions, "-60" and "+5" are arguments
// (time zones).
inline BOOLEAN StartLevel2Command(const CHAR16* CommandName, const ARG_SPEC* Table, ARG_PACKAGE** Package,
                                  SHELL_STATUS* Result, BOOLEAN NumbersNeverOptions = FALSE) {
  return StartCommand(CommandName, Table, gLevel2HiiHandle, STR_L2_UNKNOWN_FLAG, Package, Result, NumbersNeverOptions);
}
