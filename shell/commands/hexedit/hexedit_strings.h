// The hex editor's own messages, numbers 1100 to 1199 of the debug1
// package (those it shares with the text editor are in editor_strings.h).
#pragma once

#include "platform/hii/string_package.h"

// The numbers identify the strings within the package, so each must stay unique. The texts from
// 1100 to 1123 carry no line end, unlike those from 1130 to 1134.
inline constexpr HII_STRING STR_HEX_LENGTH_CHANGED = {1100, "Disk/Mem Buffer Length should not be changed"};
// A prompt: the trailing space keeps the typed answer apart from the label. The other prompts here
// end the same way.
inline constexpr HII_STRING STR_HEX_GO_TO_OFFSET = {1101, "Go To Offset: "};
inline constexpr HII_STRING STR_HEX_INVALID_OFFSET = {1102, "Invalid Offset"};
// Yes, No and Cancel are three separate answers, so the code that asks must tell No from Cancel.
inline constexpr HII_STRING STR_HEX_BUFFER_MODIFIED = {1103, "Buffer modified. Save (Yes/No/Cancel) ? "};
inline constexpr HII_STRING STR_HEX_DEVICE_TO_OPEN = {1104, "Block Device to Open: "};
inline constexpr HII_STRING STR_HEX_FIRST_BLOCK = {1105, "First Block No.: "};
inline constexpr HII_STRING STR_HEX_BLOCK_COUNT = {1106, "Number of Blocks: "};
inline constexpr HII_STRING STR_HEX_START_ADDRESS = {1107, "Starting Offset: "};
inline constexpr HII_STRING STR_HEX_BUFFER_SIZE = {1108, "Buffer Size: "};
inline constexpr HII_STRING STR_HEX_INVALID_PARAMETER = {1109, "Invalid parameter"};
inline constexpr HII_STRING STR_HEX_READ_DEVICE_ERROR = {1110, "Read Device Error!"};
// A separate question from STR_HEX_BUFFER_MODIFIED, for saves that go to a disk or to memory
// rather than to a file.
inline constexpr HII_STRING STR_HEX_DANGEROUS_SAVE = {1111, "Dangerous to save disk/mem buffer. Save (Yes/No/Cancel) ? "};
inline constexpr HII_STRING STR_HEX_PROBLEMS_WRITING = {1112, "BufferSave: Problems Writing"};
inline constexpr HII_STRING STR_HEX_INVALID_BLOCK_START = {1113, "Invalid Block Start"};
inline constexpr HII_STRING STR_HEX_INVALID_BLOCK_END = {1114, "Invalid Block End"};
inline constexpr HII_STRING STR_HEX_NO_BLOCK = {1115, "No Block is Selected"};
inline constexpr HII_STRING STR_HEX_NOTHING_TO_PASTE = {1116, "Nothing to Paste"};
// Takes two arguments in this order: the file name for %s and an EFI_STATUS for %r, which prints
// as text.
inline constexpr HII_STRING STR_HEX_READ_ERROR = {1117, "Read error on file %s: %r"};
inline constexpr HII_STRING STR_HEX_NO_DEVICE = {1118, "Cannot Find Device"};
inline constexpr HII_STRING STR_HEX_BAD_RANGE = {1119, "Invalid Offset + Size"};
inline constexpr HII_STRING STR_HEX_READ_DISK_FAILED = {1120, "Read Disk Failed"};
inline constexpr HII_STRING STR_HEX_MEMORY_NOT_ACCESSIBLE = {1121, "Memory Specified Not Accessible"};
inline constexpr HII_STRING STR_HEX_READ_MEMORY_FAILED = {1122, "Read Memory Failed"};
// Memory is read and written through CPU I/O 2, which not every firmware
// has (U-Boot has none); files and disks need it not.
inline constexpr HII_STRING STR_HEX_NO_CPU_IO = {1123, "Memory Needs The CPU I/O 2 Protocol"};

// What hexedit prints when it ends with an error.
inline constexpr HII_STRING STR_HEX_INIT_BUFFER_FAILED = {1130, "%EMainEditor init failed on BufferImage init\r\n%N"};
// The command name is part of the text, so this takes no arguments; %H and %N switch highlighting
// on and back to normal.
inline constexpr HII_STRING STR_HEX_INIT_FAILED = {1131, "%Hhexedit%N: Initialization failed\r\n"};
// The editor's last status text goes in as the argument and not as the format, so a percent sign
// in it, from a file name for example, is printed as it stands.
inline constexpr HII_STRING STR_HEX_ENDED_WITH = {1132, "%s\r\n"};
inline constexpr HII_STRING STR_HEX_UNKNOWN_ERROR = {1133, "%Hhexedit%N: Unknown editor error\r\n"};
// Unlike the two messages before it, this one takes the command name as its %s argument.
inline constexpr HII_STRING STR_HEX_NO_CURRENT_DIRECTORY = {1134, "%H%s%N: Current directory not specified.\r\n"};

// The help lines are aligned with spaces: the function key starts 14 characters in and the
// description 29. F10 is one character longer than F1, so its line has one space fewer after it.
inline constexpr HII_STRING STR_HEX_HELP_GO_TO = {1140, "Ctrl-G        F1             Go To Offset"};
inline constexpr HII_STRING STR_HEX_HELP_SAVE = {1141, "Ctrl-S        F2             Save Buffer"};
inline constexpr HII_STRING STR_HEX_HELP_EXIT = {1142, "Ctrl-Q        F3             Exit"};
inline constexpr HII_STRING STR_HEX_HELP_START = {1143, "Ctrl-T        F4             Select Start"};
inline constexpr HII_STRING STR_HEX_HELP_END = {1144, "Ctrl-D        F5             Select End"};
inline constexpr HII_STRING STR_HEX_HELP_CUT = {1145, "Ctrl-X        F6             Cut"};
inline constexpr HII_STRING STR_HEX_HELP_PASTE = {1146, "Ctrl-V        F7             Paste"};
inline constexpr HII_STRING STR_HEX_HELP_OPEN_FILE = {1147, "Ctrl-O        F8             Open File"};
// In ASCII, Ctrl-I is the same code as Tab (0x09), and Ctrl-M below the same as carriage return
// (0x0D), so the character code alone does not tell these keys apart.
inline constexpr HII_STRING STR_HEX_HELP_OPEN_DISK = {1148, "Ctrl-I        F9             Open Disk"};
inline constexpr HII_STRING STR_HEX_HELP_OPEN_MEMORY = {1149, "Ctrl-M        F10            Open Memory"};

// HEXEDIT_COMMAND hands this table over as the command's strings, so a new constant above has to
// be added here as well. The entries follow the order of their numbers.
inline constexpr HII_STRING HEXEDIT_STRINGS[] = {
    STR_HEX_LENGTH_CHANGED,     STR_HEX_GO_TO_OFFSET,        STR_HEX_INVALID_OFFSET,
    STR_HEX_BUFFER_MODIFIED,    STR_HEX_DEVICE_TO_OPEN,      STR_HEX_FIRST_BLOCK,
    STR_HEX_BLOCK_COUNT,        STR_HEX_START_ADDRESS,       STR_HEX_BUFFER_SIZE,
    STR_HEX_INVALID_PARAMETER,  STR_HEX_READ_DEVICE_ERROR,   STR_HEX_DANGEROUS_SAVE,
    STR_HEX_PROBLEMS_WRITING,   STR_HEX_INVALID_BLOCK_START, STR_HEX_INVALID_BLOCK_END,
    STR_HEX_NO_BLOCK,           STR_HEX_NOTHING_TO_PASTE,    STR_HEX_READ_ERROR,
    STR_HEX_NO_DEVICE,          STR_HEX_BAD_RANGE,           STR_HEX_READ_DISK_FAILED,
    STR_HEX_MEMORY_NOT_ACCESSIBLE, STR_HEX_READ_MEMORY_FAILED, STR_HEX_NO_CPU_IO,
    STR_HEX_INIT_BUFFER_FAILED, STR_HEX_INIT_FAILED,         STR_HEX_ENDED_WITH,
    STR_HEX_UNKNOWN_ERROR,      STR_HEX_NO_CURRENT_DIRECTORY, STR_HEX_HELP_GO_TO,
    STR_HEX_HELP_SAVE,          STR_HEX_HELP_EXIT,           STR_HEX_HELP_START,
    STR_HEX_HELP_END,           STR_HEX_HELP_CUT,            STR_HEX_HELP_PASTE,
    STR_HEX_HELP_OPEN_FILE,     STR_HEX_HELP_OPEN_DISK,      STR_HEX_HELP_OPEN_MEMORY,
};
