// What the acpiview command library keeps: its package, the messages the
// command prints in its own words (the table output itself is plain text and
// not in the package), its start rules and the print helper.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gAcpiViewHiiHandle;

inline constexpr HII_STRING STR_AV_UNKNOWN_FLAG = {2, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_AV_TOO_MANY = {3, "%H%s%N: Too many arguments.\r\n"};
inline constexpr HII_STRING STR_AV_MISSING_VALUE = {4, "%H%s%N: Missing argument for flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_AV_MISSING_OPTION = {5,
                                                     "%H%s%N: Missing option '%H%s%N' required by flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_AV_CANNOT_WRITE = {
    6, "%H%s%N: Unable to write to the current directory, check if media is writable.\r\n"};

inline constexpr HII_STRING ACPIVIEW_STRINGS[] = {
    STR_AV_UNKNOWN_FLAG, STR_AV_TOO_MANY, STR_AV_MISSING_VALUE, STR_AV_MISSING_OPTION, STR_AV_CANNOT_WRITE,
};

// acpiview takes no arguments, so it is never short of them; every other
// parse failure than an unknown flag is a bad command line.
inline constexpr COMMAND_GROUP ACPIVIEW_GROUP = {
    .HiiHandle = &gAcpiViewHiiHandle,
    .UnknownFlag = STR_AV_UNKNOWN_FLAG.Id,
    .TooMany = STR_AV_TOO_MANY.Id,
    .TooFew = STR_AV_TOO_MANY.Id,
    .OtherParseFailure = SHELL_INVALID_PARAMETER,
    .HelpFlagEnds = TRUE,
};

template <typename... ARGS>
void PrintAcpiView(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(ACPIVIEW_GROUP, Message.Id, Arguments...);
}
