// The common start of every level-2 command, with the library's own messages.
#pragma once

#include "shell/commands/files/level2_messages.h"
#include "shell/lib/command_start.h"

inline constexpr COMMAND_GROUP LEVEL2_GROUP = {
    .HiiHandle = &gLevel2HiiHandle,
    .UnknownFlag = STR_L2_UNKNOWN_FLAG,
    .TooMany = STR_L2_TOO_MANY,
    .TooFew = STR_L2_TOO_FEW,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = TRUE,
};

// StartCommand without counts, handing the package over raw: TRUE when the
// command goes on with *Package (which it frees), FALSE when it ends with
// *Result. With NumbersNeverOptions, "-60" and "+5" are arguments (time zones).
inline BOOLEAN StartLevel2Command(const CHAR16* CommandName, const ARG_SPEC* Table, ARG_PACKAGE** Package,
                                  SHELL_STATUS* Result, BOOLEAN NumbersNeverOptions = FALSE) {
  COMMAND_SHAPE Shape = {CommandName, Table};
  Shape.NumbersAreArguments = NumbersNeverOptions;
  COMMAND_START Start = StartCommand(LEVEL2_GROUP, Shape);
  *Result = Start.Result();
  *Package = Start.Arguments().Release();
  return !Start.Ended();
}
