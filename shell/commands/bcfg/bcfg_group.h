// What the parts of bcfg share: the command's own package (it is a library
// of its own, registered under the profile of the first library that asks
// for it), its messages with their package numbers, its start rules and the
// print helper.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added when the first library asks for bcfg; nullptr until then.
extern EFI_HII_HANDLE gBcfgHiiHandle;

inline constexpr HII_STRING STR_BCFG_NO_MEMORY = {2, "%H%s%N: Memory is not available.\r\n"};
inline constexpr HII_STRING STR_BCFG_UNKNOWN_FLAG = {3, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_MISSING_VALUE = {4, "%H%s%N: Missing argument for flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_INVALID_ARGUMENT = {5, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_NO_TARGET = {6, "%H%s%N: Driver or Boot must be selected.\r\n"};
inline constexpr HII_STRING STR_BCFG_HOT_KEY_BOOT_ONLY = {7, "%H%s%N: Boot must be selected for hot key options.\r\n"};
inline constexpr HII_STRING STR_BCFG_TOO_FEW = {8, "%H%s%N: Too few arguments.\r\n"};
inline constexpr HII_STRING STR_BCFG_TOO_MANY = {9, "%H%s%N: Too many arguments\r\n"};
inline constexpr HII_STRING STR_BCFG_CANNOT_OPEN = {10, "%H%s%N: Cannot open file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_FILE_NOT_FOUND = {11, "%H%s%N: File not found - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_ALLOCATION_FAILED = {12, "%H%s%N: Memory allocation was not successful.\r\n"};
inline constexpr HII_STRING STR_BCFG_WRITE_FAILED = {13, "%H%s%N: Unable to write to '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_READ_FAILED = {14, "%H%s%N: Unable to read from '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_BCFG_CORRUPT = {15, "%H%s%N: Variable '%H%s%N' corrupt.\r\n"};
inline constexpr HII_STRING STR_BCFG_NO_DEVICE_PATH = {16, "%H%s%N: The handle [%H%02x%N] does not have DevicePath.\r\n"};
inline constexpr HII_STRING STR_BCFG_MANY_FILES = {17, "%H%s%N: The file '%H%s%N' matches multiple files.\r\n"};
inline constexpr HII_STRING STR_BCFG_FILE_NOT_OPEN = {18, "%H%s%N: The file '%H%s%N' did not open.\r\n"};
inline constexpr HII_STRING STR_BCFG_NO_FILE_PATH = {19, "%H%s%N: The file '%H%s%N' could not convert to DevPath.\r\n"};
inline constexpr HII_STRING STR_BCFG_NO_FREE_NUMBER = {20, "%H%s%N: Could not find unused target index.\r\n"};
inline constexpr HII_STRING STR_BCFG_TARGET = {21, "Target = %04x.\r\n"};
inline constexpr HII_STRING STR_BCFG_SET_FAILED = {22, "%H%s%N: Unable to set %H%s%N\r\n"};
inline constexpr HII_STRING STR_BCFG_NO_FREE_KEY = {
    23, "%H%s%N: Cannot create Key#### variable: All the numbers from 0x0000 - 0xFFFF have been used.\r\n"};
inline constexpr HII_STRING STR_BCFG_NUMBER_TOO_LARGE = {24, "%H%s%N: Numbers must be under %d.\r\n"};
inline constexpr HII_STRING STR_BCFG_NO_OPTIONS = {25, "No options found.\r\n"};
inline constexpr HII_STRING STR_BCFG_OPTION = {
    26, "Option: %B%02x%N. Variable: %B%-11s%N\r\n  Desc    - %s\r\n  DevPath - %s\r\n  Optional- %c\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING BCFG_STRINGS[] = {
    STR_BCFG_NO_MEMORY,     STR_BCFG_UNKNOWN_FLAG,      STR_BCFG_MISSING_VALUE,  STR_BCFG_INVALID_ARGUMENT,
    STR_BCFG_NO_TARGET,     STR_BCFG_HOT_KEY_BOOT_ONLY, STR_BCFG_TOO_FEW,        STR_BCFG_TOO_MANY,
    STR_BCFG_CANNOT_OPEN,   STR_BCFG_FILE_NOT_FOUND,    STR_BCFG_ALLOCATION_FAILED, STR_BCFG_WRITE_FAILED,
    STR_BCFG_READ_FAILED,   STR_BCFG_CORRUPT,           STR_BCFG_NO_DEVICE_PATH, STR_BCFG_MANY_FILES,
    STR_BCFG_FILE_NOT_OPEN, STR_BCFG_NO_FILE_PATH,      STR_BCFG_NO_FREE_NUMBER, STR_BCFG_TARGET,
    STR_BCFG_SET_FAILED,    STR_BCFG_NO_FREE_KEY,       STR_BCFG_NUMBER_TOO_LARGE, STR_BCFG_NO_OPTIONS,
    STR_BCFG_OPTION,
};

// An unknown flag is message 3; any other parse failure, and "-?", end the
// command with SHELL_SUCCESS.
inline constexpr COMMAND_GROUP BCFG_GROUP = {
    .HiiHandle = &gBcfgHiiHandle,
    .UnknownFlag = STR_BCFG_UNKNOWN_FLAG.Id,
    .TooMany = STR_BCFG_TOO_MANY.Id,
    .TooFew = STR_BCFG_TOO_FEW.Id,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = TRUE,
};

template <typename... ARGS>
void PrintBcfg(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(BCFG_GROUP, Message.Id, Arguments...);
}

// For the messages whose first argument is the command's name.
template <typename... ARGS>
void ReportBcfg(const HII_STRING& Message, ARGS... Arguments) {
  PrintBcfg(Message, u"bcfg", Arguments...);
}
