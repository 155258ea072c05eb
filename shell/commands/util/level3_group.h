// What the level-3 commands share: their package, the messages several of
// them print (the numbers are those of the level-3 package), their start
// rules and the print helper.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gLevel3HiiHandle;

inline constexpr HII_STRING STR_L3_TOO_MANY = {2, "%H%s%N: Too many arguments\r\n"};
inline constexpr HII_STRING STR_L3_TOO_FEW = {3, "%H%s%N: Too few arguments\r\n"};
inline constexpr HII_STRING STR_L3_INVALID_ARGUMENT = {4, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L3_UNKNOWN_FLAG = {5, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L3_ACCESS_DENIED = {6, "%H%s%N: Access denied.\r\n"};
inline constexpr HII_STRING STR_L3_DOES_NOT_EXIST = {7, "%H%s%N: '%H%s%N' does not exist.\r\n"};
inline constexpr HII_STRING STR_L3_STATUS = {8, "%H%s%N: Status: %r\r\n"};
inline constexpr HII_STRING STR_L3_PARAMETERS_CONFLICT = {9, "%H%s%N: Parameters conflict\r\n"};
inline constexpr HII_STRING STR_L3_FLAGS_CONFLICT = {10, "%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L3_CANNOT_OPEN = {11, "%H%s%N: Cannot open file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L3_FILE_NOT_FOUND = {12, "%H%s%N: File not found - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L3_IS_DIRECTORY = {13, "%H%s%N: '%H%s%N' is a directory\r\n"};
inline constexpr HII_STRING STR_L3_SFO_HEADER = {14, "ShellCommand,\"%s\"\r\n"};
inline constexpr HII_STRING STR_L3_SCRIPT_ONLY = {15, "The command '%H%s%N' is not allowed outside of a script\r\n"};
inline constexpr HII_STRING STR_L3_NOT_SUCCESSFUL = {16, "%H%s%N: Operation was not successful on '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L3_TEXT_LINE = {20, "%s\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING LEVEL3_STRINGS[] = {
    STR_L3_TOO_MANY,       STR_L3_TOO_FEW,        STR_L3_INVALID_ARGUMENT, STR_L3_UNKNOWN_FLAG,
    STR_L3_ACCESS_DENIED,  STR_L3_DOES_NOT_EXIST, STR_L3_STATUS,           STR_L3_PARAMETERS_CONFLICT,
    STR_L3_FLAGS_CONFLICT, STR_L3_CANNOT_OPEN,    STR_L3_FILE_NOT_FOUND,   STR_L3_IS_DIRECTORY,
    STR_L3_SFO_HEADER,     STR_L3_SCRIPT_ONLY,    STR_L3_NOT_SUCCESSFUL,   STR_L3_TEXT_LINE,
};

// Every level-3 command starts the same way: an unknown flag is message 5,
// any other parse failure and "-?" end the command with SHELL_SUCCESS.
inline constexpr COMMAND_GROUP LEVEL3_GROUP = {
    .HiiHandle = &gLevel3HiiHandle,
    .UnknownFlag = STR_L3_UNKNOWN_FLAG.Id,
    .TooMany = STR_L3_TOO_MANY.Id,
    .TooFew = STR_L3_TOO_FEW.Id,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = TRUE,
};

template <typename... ARGS>
void PrintLevel3(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(LEVEL3_GROUP, Message.Id, Arguments...);
}

template <typename... ARGS>
void PrintLevel3At(INTN Column, INTN Row, const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessageAt(LEVEL3_GROUP, Column, Row, Message.Id, Arguments...);
}
