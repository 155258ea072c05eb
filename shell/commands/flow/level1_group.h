// What the level-1 commands share: their package, the messages several of
// them print (the numbers are those of the level-1 package), their start
// rules and the print helper.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gLevel1HiiHandle;

inline constexpr HII_STRING STR_L1_OUTSIDE_SCRIPT = {2, "The command '%H%s%N' is incorrect outside of a script\r\n"};
inline constexpr HII_STRING STR_L1_UNKNOWN_FLAG = {3, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L1_TOO_FEW = {6, "%H%s%N: Too few arguments\r\n"};
inline constexpr HII_STRING STR_L1_TOO_MANY = {7, "%H%s%N: Too many arguments\r\n"};
inline constexpr HII_STRING STR_L1_INVALID_ARGUMENT = {8, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L1_SYNTAX_ANALYZING = {11, "Syntax after analyzing %s\r\n"};
inline constexpr HII_STRING STR_L1_NO_MATCHING = {12,
                                                  "No matching '%H%s%N' for '%H%s%N' statement found. Line: %d\r\n"};
inline constexpr HII_STRING STR_L1_NO_OPERATOR = {13, "Binary operator not found first in '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L1_SYNTAX_AFTER = {14, "Syntax after %s\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING LEVEL1_STRINGS[] = {
    STR_L1_OUTSIDE_SCRIPT,   STR_L1_UNKNOWN_FLAG, STR_L1_TOO_FEW,     STR_L1_TOO_MANY,     STR_L1_INVALID_ARGUMENT,
    STR_L1_SYNTAX_ANALYZING, STR_L1_NO_MATCHING,  STR_L1_NO_OPERATOR, STR_L1_SYNTAX_AFTER,
};

// The flow-control commands take numbers such as "-1" as values, leave "-?"
// alone, and end quietly when the line cannot be parsed for another reason
// than an unknown flag.
inline constexpr COMMAND_GROUP LEVEL1_GROUP = {
    .HiiHandle = &gLevel1HiiHandle,
    .UnknownFlag = STR_L1_UNKNOWN_FLAG.Id,
    .TooMany = STR_L1_TOO_MANY.Id,
    .TooFew = STR_L1_TOO_FEW.Id,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = FALSE,
};

template <typename... ARGS>
void PrintLevel1(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(LEVEL1_GROUP, Message.Id, Arguments...);
}
