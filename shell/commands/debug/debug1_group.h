// What the debug1 commands share: their package, the messages several of them
// print (the numbers are those of the debug1 package), their start rules and
// the print helper.
//
// Numbers of the package: 2-99 the shared messages below; each command's own
// messages in a hundred of its own (dmem 100, mm 200, memmap 300, dmpstore
// 400, setvar 500, edit 1000 with what hexedit shares of it, hexedit 1100,
// comp 1200, setsize 1300, mode 1400, sermode 1500, pci 1600, smbiosview
// 1700, dblk 1800, loadpcirom 1900, eficompress 2000, efidecompress 2100; a
// command that joins takes the next free hundred from 2200); 800-816 the help
// pages, as the command table numbers them.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gDebug1HiiHandle;

inline constexpr HII_STRING STR_D1_TOO_MANY = {2, "%H%s%N: Too many arguments.\r\n"};
inline constexpr HII_STRING STR_D1_TOO_FEW = {3, "%H%s%N: Too few arguments.\r\n"};
inline constexpr HII_STRING STR_D1_INVALID_ARGUMENT = {4, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_UNKNOWN_FLAG = {5, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_MISSING_ARGUMENT = {6, "%H%s%N: Missing argument for flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_FLAGS_CONFLICT = {7, "%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_SFO_HEADER = {8, "ShellCommand,\"%s\"\r\n"};
inline constexpr HII_STRING STR_D1_NO_ROOT_BRIDGE = {9, "%H%s%N: Protocol - PciRootBridgeIo not found.\r\n"};
inline constexpr HII_STRING STR_D1_OUT_OF_MEMORY = {10, "%H%s%N: Memory allocation was not successful.\r\n"};
inline constexpr HII_STRING STR_D1_FILE_NOT_FOUND = {11, "%H%s%N: File not found - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_CANNOT_OPEN = {12, "%H%s%N: Cannot open file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_NO_DIRECTORIES = {13, "%H%s%N: Directories are not permitted - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_WRITE_ERROR = {14, "%H%s%N: Write file error - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_READ_ERROR = {15, "%H%s%N: Read file error - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_SAME_FILE = {16, "%H%s%N: The input and the output are the same file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_D1_FILE_TOO_LARGE = {17, "%H%s%N: Files of 4 GiB or more are not supported - '%H%s%N'\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING DEBUG1_STRINGS[] = {
    STR_D1_TOO_MANY,       STR_D1_TOO_FEW,    STR_D1_INVALID_ARGUMENT, STR_D1_UNKNOWN_FLAG,  STR_D1_MISSING_ARGUMENT,
    STR_D1_FLAGS_CONFLICT, STR_D1_SFO_HEADER, STR_D1_NO_ROOT_BRIDGE,   STR_D1_OUT_OF_MEMORY,
    STR_D1_FILE_NOT_FOUND, STR_D1_CANNOT_OPEN, STR_D1_NO_DIRECTORIES, STR_D1_WRITE_ERROR, STR_D1_READ_ERROR,
    STR_D1_SAME_FILE, STR_D1_FILE_TOO_LARGE,
};

// Every debug1 command starts the same way: an unknown flag is message 5,
// any other parse failure and "-?" end the command with SHELL_SUCCESS.
inline constexpr COMMAND_GROUP DEBUG1_GROUP = {
    .HiiHandle = &gDebug1HiiHandle,
    .UnknownFlag = STR_D1_UNKNOWN_FLAG.Id,
    .TooMany = STR_D1_TOO_MANY.Id,
    .TooFew = STR_D1_TOO_FEW.Id,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = TRUE,
};

template <typename... ARGS>
void PrintDebug1(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(DEBUG1_GROUP, Message.Id, Arguments...);
}
