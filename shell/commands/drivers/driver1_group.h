// What the driver-1 commands share: their package, the messages several of
// them print (the numbers are those of the driver-1 package), their start
// rules and the print helper.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gDriver1HiiHandle;

inline constexpr HII_STRING STR_DRV_UNKNOWN_FLAG = {2, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRV_BAD_VALUE = {3, "%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRV_INVALID_ARGUMENT = {4, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRV_TOO_FEW = {5, "%H%s%N: Too few arguments\r\n"};
inline constexpr HII_STRING STR_DRV_TOO_MANY = {6, "%H%s%N: Too many arguments\r\n"};
inline constexpr HII_STRING STR_DRV_HANDLE_NOT_FOUND = {7, "%H%s%N: Handle - '%H%s%N' not found\r\n"};
inline constexpr HII_STRING STR_DRV_FLAGS_CONFLICT = {8, "%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRV_MISSING_VALUE = {9, "%H%s%N: Missing argument for flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_DRV_NOT_A = {10, "%H%s%N: Handle [%H%02x%N] is not a valid %s\r\n"};
inline constexpr HII_STRING STR_DRV_SFO_HEADER = {20, "ShellCommand,\"%s\"\r\n"};
inline constexpr HII_STRING STR_DRV_HANDLE_RESULT = {24, "%H%s%N - Handle [%H%02x%N] Result %r.\r\n"};
inline constexpr HII_STRING STR_DRV_THREE_HANDLE_RESULT = {25,
                                                          "%H%s%N - (%H%02x%N,%H%02x%N,%H%02x%N) Result %r.\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING DRIVER1_STRINGS[] = {
    STR_DRV_UNKNOWN_FLAG,    STR_DRV_BAD_VALUE,     STR_DRV_INVALID_ARGUMENT, STR_DRV_TOO_FEW,
    STR_DRV_TOO_MANY,        STR_DRV_HANDLE_NOT_FOUND, STR_DRV_FLAGS_CONFLICT, STR_DRV_MISSING_VALUE,
    STR_DRV_NOT_A,           STR_DRV_SFO_HEADER,    STR_DRV_HANDLE_RESULT,    STR_DRV_THREE_HANDLE_RESULT,
};

// Every driver-1 command starts the same way: an unknown flag is message 2,
// any other parse failure and "-?" end the command with SHELL_SUCCESS.
inline constexpr COMMAND_GROUP DRIVER1_GROUP = {
    .HiiHandle = &gDriver1HiiHandle,
    .UnknownFlag = STR_DRV_UNKNOWN_FLAG.Id,
    .TooMany = STR_DRV_TOO_MANY.Id,
    .TooFew = STR_DRV_TOO_FEW.Id,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = TRUE,
};

template <typename... ARGS>
void PrintDriver1(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(DRIVER1_GROUP, Message.Id, Arguments...);
}
