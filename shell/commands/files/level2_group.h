// What the level-2 commands share: their package, the messages several of
// them print (the numbers are those of the level-2 package: the wording all
// file commands use, and the texts of the helpers behind several commands),
// their start rules and the print helper. A message only one command prints
// stands in that command's file.
#pragma once

#include "platform/hii/string_package.h"
#include "shell/lib/command_start.h"

// The package, added by the library constructor; nullptr until then.
extern EFI_HII_HANDLE gLevel2HiiHandle;

// Each constant pairs an Id with its text. The Ids have gaps, and some numbers in them are used by
// single commands, as 54 and 55 are by date, so a new message needs a number that is free in the
// whole package. In the texts %H, %E, %B and %V switch the colour and %N switches back; they take
// no argument.
inline constexpr HII_STRING STR_L2_NO_MEMORY = {2, "%H%s%N: Memory is not available.\r\n"};
inline constexpr HII_STRING STR_L2_TOO_MANY = {3, "%H%s%N: Too many arguments.\r\n"};
inline constexpr HII_STRING STR_L2_TOO_FEW = {4, "%H%s%N: Too few arguments.\r\n"};
// Arguments are the command name, then the rejected text: date given 13/40/2024 prints "date:
// Invalid argument - '13/40/2024'".
inline constexpr HII_STRING STR_L2_INVALID_ARGUMENT = {5, "%H%s%N: Invalid argument - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_UNKNOWN_FLAG = {6, "%H%s%N: Unknown flag - '%H%s%N'\r\n"};
// The value comes before the flag in the argument order, after the command name.
inline constexpr HII_STRING STR_L2_BAD_VALUE = {7, "%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n"};
// The "-a" is part of the text, so the caller passes only what followed it: "+x" shows as '-a+x'.
inline constexpr HII_STRING STR_L2_BAD_ATTRIBUTES = {8, "%H%s%N: Invalid argument - '%H-a%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_MISSING_VALUE = {9, "%H%s%N: Missing argument for flag - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_ACCESS_DENIED = {10, "%H%s%N: Access denied.\r\n"};
// %r turns an EFI_STATUS into words, so a SHELL_STATUS must not be passed for it.
inline constexpr HII_STRING STR_L2_FILE_ERROR = {11, "%H%s%N: File '%H%s%N' error - %r\r\n"};
inline constexpr HII_STRING STR_L2_STATUS = {12, "%H%s%N: Status: %r\r\n"};
inline constexpr HII_STRING STR_L2_PARAMETERS_CONFLICT = {13, "%H%s%N: Parameters conflict.\r\n"};
inline constexpr HII_STRING STR_L2_FLAGS_CONFLICT = {14, "%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_CANNOT_OPEN = {15, "%H%s%N: Cannot open file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_CANNOT_CLOSE = {16, "%H%s%N: Cannot close file - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_FILE_ACCESS_ERROR = {17, "%H%s%N: File access error - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_FILE_NOT_FOUND = {18, "%H%s%N: File not found - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_LINE_END = {19, "\r\n"};
inline constexpr HII_STRING STR_L2_NO_CURRENT_DIRECTORY = {20, "%H%s%N: Current directory not specified.\r\n"};
inline constexpr HII_STRING STR_L2_DIRECTORY_NOT_FOUND = {21, "%H%s%N: Directory not found - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_OK = {22, "- [ok]\r\n"};
inline constexpr HII_STRING STR_L2_NOT_A_DIRECTORY = {23, "%H%s%N: '%H%s%N' is not a directory.\r\n"};
inline constexpr HII_STRING STR_L2_NOT_A_FILE = {24, "%H%s%N: '%H%s%N' is not a file.\r\n"};
// Opens standard-format output; date prints it with its own name before its record.
inline constexpr HII_STRING STR_L2_SFO_HEADER = {25, "ShellCommand,\"%s\"\r\n"};
inline constexpr HII_STRING STR_L2_AMBIGUOUS_DESTINATION = {26, "%H%s%N: The destination '%H%s%N' is ambiguous.\r\n"};
inline constexpr HII_STRING STR_L2_DESTINATION_IS_FILE = {27,
                                                          "%H%s%N: The destination is an existing file '%H%s%N'.\r\n"};
// Four arguments: the command, the function, the name of the value, and last a number shown in
// hexadecimal.
inline constexpr HII_STRING STR_L2_UEFI_BAD_VALUE = {
    28, "%H%s%N: UEFI function '%H%s%N' returned an incorrect value for: %s (%x).\r\n"};
inline constexpr HII_STRING STR_L2_UEFI_FUNCTION_FAILED = {29, "%H%s%N: UEFI function '%H%s%N' returned: %r\r\n"};
// The colour codes split the words: "%BN%No" is a coloured N followed by "o", so the choices read
// Yes, No, All, Cancel. There is no line end, so the cursor stays behind the question.
inline constexpr HII_STRING STR_L2_OVERWRITE_PROMPT = {
    30, "Destination file already exists.  Overwrite? %BY%Nes, %BN%No, %BA%Nll, %BC%Nancel "};
inline constexpr HII_STRING STR_L2_NO_CAPACITY = {
    31, "%H%s%N: Copy failure: insufficient capacity on destination media.\r\n"};
// The wording of the error is fixed here and in the write message below, so neither takes a
// status.
inline constexpr HII_STRING STR_L2_READ_ERROR = {32, "%H%s%N: reading '%B%s%N': IO Error \r\n"};
inline constexpr HII_STRING STR_L2_WRITE_ERROR = {33, "%H%s%N: writing '%B%s%N': IO Error \r\n"};
inline constexpr HII_STRING STR_L2_ALLOCATION_FAILED = {34, "%H%s%N: Memory allocation was not successful.\r\n"};
// Passing text through this %s keeps percent signs in it from being read as format codes.
inline constexpr HII_STRING STR_L2_TEXT_LINE = {39, "%s\r\n"};
inline constexpr HII_STRING STR_L2_NO_MAPPING = {40, "%H%s%N: No mapping found.\r\n"};
inline constexpr HII_STRING STR_L2_MAP_NOT_FOUND = {41, "%H%s%N: Cannot find mapped device - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_MAP_SFO_LINE = {43, "Mappings,\"%s\",\"%s\",\"%s\"\r\n"};
inline constexpr HII_STRING STR_L2_MAP_HEADER = {44, "%EMapping table%N\r\n"};
// A name shorter than ten characters is padded to ten columns, and the ten spaces on the second
// line match that width. The arguments are three strings.
inline constexpr HII_STRING STR_L2_MAP_LINE = {45, "%E%10s%N %HAlias(s):%N%s\r\n          %s\r\n"};
// The handle is passed as a number and shown in hexadecimal; the other three arguments are
// strings.
inline constexpr HII_STRING STR_L2_MAP_VERBOSE = {
    46,
    "         Handle:      [%H%02x%N]\r\n         Media Type:  %s\r\n         Removable:   %s\r\n"
    "         Current Dir: %s\r\n"};
// The media names have no placeholder and no line end, so they are words to be set into another
// text.
inline constexpr HII_STRING STR_L2_MEDIA_FLOPPY = {48, "Floppy"};
inline constexpr HII_STRING STR_L2_MEDIA_UNKNOWN = {49, "Unknown"};
inline constexpr HII_STRING STR_L2_MEDIA_HARD_DISK = {50, "HardDisk"};
inline constexpr HII_STRING STR_L2_MEDIA_CD_ROM = {51, "CD-Rom"};
// Has no line end: one of the three name messages that follow can complete the line. %t takes a
// pointer to an EFI_TIME, and L means that the size must be a 64-bit value; the comma groups its
// digits, so 1234567 shows as 1,234,567 within eleven columns.
inline constexpr HII_STRING STR_L2_LS_LINE = {105, "%t %5s %1c % ,L11d  "};
inline constexpr HII_STRING STR_L2_LS_FILE_NAME = {106, "%s\r\n"};
// Differs from the plain and the directory name only in colour.
inline constexpr HII_STRING STR_L2_LS_RUNNABLE_NAME = {107, "%V%s%N\r\n"};
inline constexpr HII_STRING STR_L2_LS_DIRECTORY_NAME = {108, "%B%s%N\r\n"};
// Three 64-bit arguments in the order files, bytes, directories; a narrower integer would not
// match the L in the format.
inline constexpr HII_STRING STR_L2_LS_SUMMARY = {109, "% ,L11d File(s) % ,L11d bytes\r\n% ,L11d Dir(s)\r\n"};
inline constexpr HII_STRING STR_L2_LS_HEADER = {110, "Directory of: %H%s%N\r\n"};
inline constexpr HII_STRING STR_L2_LS_VOLUME_RECORD = {112, "VolumeInfo,\"%s\",\"%Ld\",\"%5s\",\"%Ld\",\"%Ld\"\r\n"};
// The five adjacent %s form a single quoted field, so one that does not apply must be passed as an
// empty string; leaving it out would shift the rest. Three groups of time and date follow, six
// numbers each, which makes 26 arguments in all.
inline constexpr HII_STRING STR_L2_LS_FILE_RECORD = {
    113,
    "FileInfo,\"%s\",\"%Ld\",\"%Ld\",\"%s%s%s%s%s\",\"%02d:%02d:%02d\",\"%02d.%02d.%04d\","
    "\"%02d:%02d:%02d\",\"%02d.%02d.%04d\",\"%02d:%02d:%02d\",\"%02d.%02d.%04d\"\r\n"};
// EmptyDirectory prints this just before it waits for the answer, and without a line end the
// answer follows on the same line.
inline constexpr HII_STRING STR_L2_RM_SUBTREE_PROMPT = {115, "Remove Subtree '%B%s%N' [y/n]?"};
inline constexpr HII_STRING STR_L2_RM_DELETING = {116, "Deleting '%B%s%N'\r\n"};
// Takes only the EFI_STATUS of the delete; unlike most error texts here it has no place for a
// command name.
inline constexpr HII_STRING STR_L2_RM_DELETE_ERROR = {117, "Delete error: %r\r\n"};
inline constexpr HII_STRING STR_L2_RM_DELETED = {120, "Delete successful.\r\n"};
// DeleteTree passes "rm" as the command name, so the text says rm whichever caller started the
// deletion.
inline constexpr HII_STRING STR_L2_READ_ONLY = {121, "%H%s%N: '%H%s%N' is read-only\r\n"};
// Source first, then destination, as in the copy message.
inline constexpr HII_STRING STR_L2_MV_MOVING = {122, "Moving %s -> %s\r\n"};
inline constexpr HII_STRING STR_L2_MV_INTO_ITSELF = {123,
                                                     "Cannot move a directory into itself or its subdirectory.\r\n"};
// The only argument is the path; the command name is not part of this text.
inline constexpr HII_STRING STR_L2_MV_READ_ONLY = {
    124, "Cannot move to or from a read-only file or directory '%B%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_MV_CURRENT_DIRECTORY = {
    125, "Cannot move current working directory or its subdirectory.\r\n"};
inline constexpr HII_STRING STR_L2_CP_COPYING = {126, "Copying %s -> %s\r\n"};
inline constexpr HII_STRING STR_L2_CP_DIRECTORY_NEEDS_R = {127, "%H%s%N: Copying a directory requires -r.\r\n"};
inline constexpr HII_STRING STR_L2_CP_NO_PATH = {128, "%H%s%N: The specified path does not exist - '%H%s%N'\r\n"};
inline constexpr HII_STRING STR_L2_CP_SAME = {129, "%H%s%N: The source and destination are the same.\r\n"};
inline constexpr HII_STRING STR_L2_CP_PARENT = {130, "%H%s%N: The destination is a parent of the source.\r\n"};
// Names the destination, while the message for a source that does not open names the source; both
// take the command name first.
inline constexpr HII_STRING STR_L2_CP_CREATE_FAILED = {
    132, "%H%s%N: The destination file '%B%s%N' failed to open with create.\r\n"};
inline constexpr HII_STRING STR_L2_CP_DIRECTORY_FAILED = {
    133, "%H%s%N: The destination directory '%B%s%N' could not be created.\r\n"};
inline constexpr HII_STRING STR_L2_CP_SOURCE_FAILED = {
    134, "%H%s%N: The source file '%B%s%N' failed to open with read.\r\n"};

// Every message above, once: the library's share of its package.
inline constexpr HII_STRING LEVEL2_STRINGS[] = {
    STR_L2_NO_MEMORY,
    STR_L2_TOO_MANY,
    STR_L2_TOO_FEW,
    STR_L2_INVALID_ARGUMENT,
    STR_L2_UNKNOWN_FLAG,
    STR_L2_BAD_VALUE,
    STR_L2_BAD_ATTRIBUTES,
    STR_L2_MISSING_VALUE,
    STR_L2_ACCESS_DENIED,
    STR_L2_FILE_ERROR,
    STR_L2_STATUS,
    STR_L2_PARAMETERS_CONFLICT,
    STR_L2_FLAGS_CONFLICT,
    STR_L2_CANNOT_OPEN,
    STR_L2_CANNOT_CLOSE,
    STR_L2_FILE_ACCESS_ERROR,
    STR_L2_FILE_NOT_FOUND,
    STR_L2_LINE_END,
    STR_L2_NO_CURRENT_DIRECTORY,
    STR_L2_DIRECTORY_NOT_FOUND,
    STR_L2_OK,
    STR_L2_NOT_A_DIRECTORY,
    STR_L2_NOT_A_FILE,
    STR_L2_SFO_HEADER,
    STR_L2_AMBIGUOUS_DESTINATION,
    STR_L2_DESTINATION_IS_FILE,
    STR_L2_UEFI_BAD_VALUE,
    STR_L2_UEFI_FUNCTION_FAILED,
    STR_L2_OVERWRITE_PROMPT,
    STR_L2_NO_CAPACITY,
    STR_L2_READ_ERROR,
    STR_L2_WRITE_ERROR,
    STR_L2_ALLOCATION_FAILED,
    STR_L2_TEXT_LINE,
    STR_L2_NO_MAPPING,
    STR_L2_MAP_NOT_FOUND,
    STR_L2_MAP_SFO_LINE,
    STR_L2_MAP_HEADER,
    STR_L2_MAP_LINE,
    STR_L2_MAP_VERBOSE,
    STR_L2_MEDIA_FLOPPY,
    STR_L2_MEDIA_UNKNOWN,
    STR_L2_MEDIA_HARD_DISK,
    STR_L2_MEDIA_CD_ROM,
    STR_L2_LS_LINE,
    STR_L2_LS_FILE_NAME,
    STR_L2_LS_RUNNABLE_NAME,
    STR_L2_LS_DIRECTORY_NAME,
    STR_L2_LS_SUMMARY,
    STR_L2_LS_HEADER,
    STR_L2_LS_VOLUME_RECORD,
    STR_L2_LS_FILE_RECORD,
    STR_L2_RM_SUBTREE_PROMPT,
    STR_L2_RM_DELETING,
    STR_L2_RM_DELETE_ERROR,
    STR_L2_RM_DELETED,
    STR_L2_READ_ONLY,
    STR_L2_MV_MOVING,
    STR_L2_MV_INTO_ITSELF,
    STR_L2_MV_READ_ONLY,
    STR_L2_MV_CURRENT_DIRECTORY,
    STR_L2_CP_COPYING,
    STR_L2_CP_DIRECTORY_NEEDS_R,
    STR_L2_CP_NO_PATH,
    STR_L2_CP_SAME,
    STR_L2_CP_PARENT,
    STR_L2_CP_CREATE_FAILED,
    STR_L2_CP_DIRECTORY_FAILED,
    STR_L2_CP_SOURCE_FAILED,
};

// Every level-2 command starts the same way: an unknown flag is message 6,
// any other parse failure and "-?" end the command with SHELL_SUCCESS.
inline constexpr COMMAND_GROUP LEVEL2_GROUP = {
    .HiiHandle = &gLevel2HiiHandle,
    .UnknownFlag = STR_L2_UNKNOWN_FLAG.Id,
    .TooMany = STR_L2_TOO_MANY.Id,
    .TooFew = STR_L2_TOO_FEW.Id,
    .OtherParseFailure = SHELL_SUCCESS,
    .HelpFlagEnds = TRUE,
};

// Only the Id is passed on, not the text in the constant, so the message must be in the package
// behind gLevel2HiiHandle. Nothing here checks Arguments against the placeholders: number, order
// and width are up to the caller, which is why date casts its EFI_TIME fields to UINTN.
template <typename... ARGS>
void PrintLevel2(const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessage(LEVEL2_GROUP, Message.Id, Arguments...);
}

// The same contract as PrintLevel2, with a column and a row handed on ahead of the message.
template <typename... ARGS>
void PrintLevel2At(INTN Column, INTN Row, const HII_STRING& Message, ARGS... Arguments) {
  PrintGroupMessageAt(LEVEL2_GROUP, Column, Row, Message.Id, Arguments...);
}
