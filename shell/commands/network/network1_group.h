// What the network-1 commands share: their package, the messages both print
// (the numbers are those of the network-1 package), their start rules and
// the print helper.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gNetwork1HiiHandle;

inline constexpr HII_STRING STR_NET_TOO_MANY = {2, "%H%s%N: Too many arguments.\r\n"};
inline constexpr HII_STRING STR_NET_TOO_FEW = {3, "%H%s%N: Too few arguments.\r\n"};
inline constexpr HII_STRING STR_NET_INVALID_ARGUMENT = {4, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_NET_ACCESS_DENIED = {5, "%H%s%N: Access denied.\r\n"};
inline constexpr HII_STRING STR_NET_OUT_OF_MEMORY = {7, "%H%s%N: Memory allocation was not successful.\r\n"};
// The firmware has no network stack at all (U-Boot has none).
inline constexpr HII_STRING STR_NET_NO_INTERFACE = {53, "%H%s%N: There is no network interface.\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING NETWORK1_STRINGS[] = {
    STR_NET_TOO_MANY,      STR_NET_TOO_FEW,       STR_NET_INVALID_ARGUMENT,
    STR_NET_ACCESS_DENIED, STR_NET_OUT_OF_MEMORY, STR_NET_NO_INTERFACE,
};

// Every network-1 command starts the same way: an unknown flag is message 4
// with the flag, any other parse failure ends the command with
// SHELL_INVALID_PARAMETER, and "-?" ends it quietly.
inline constexpr COMMAND_GROUP NETWORK1_GROUP = {
    .HiiHandle = &gNetwork1HiiHandle,
    .UnknownFlag = STR_NET_INVALID_ARGUMENT.Id,
    .TooMany = STR_NET_TOO_MANY.Id,
    .TooFew = STR_NET_TOO_FEW.Id,
    .OtherParseFailure = SHELL_INVALID_PARAMETER,
    .HelpFlagEnds = TRUE,
};

template <typename... ARGS>
void PrintNetwork1(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(NETWORK1_GROUP, Message.Id, Arguments...);
}
