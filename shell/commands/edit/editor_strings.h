// The messages of the text editor, and those the hex editor shares with it:
// all are numbers of the debug1 package, 1000 to 1099, listed once in
// EDIT_STRINGS (the edit command's share of the package).
#pragma once

#include "platform/hii/string_package.h"

// The bars and the shared prompts.
inline constexpr HII_STRING STR_EDITOR_UNKNOWN_COMMAND = {1000, "Unknown Command"};
inline constexpr HII_STRING STR_EDITOR_DISK_ERROR_TRY_AGAIN = {1001, "Disk Error. Try Again"};
inline constexpr HII_STRING STR_EDITOR_INVALID_FILE_NAME = {1002, "Invalid File Name"};
inline constexpr HII_STRING STR_EDITOR_ACCESS_DENIED = {1003, "Access Denied"};
// SavePrompt puts the file name in for %s. The fixed part takes 16 characters, so a name of 33
// gives 49 and is shown whole, while a longer one is cut. The cut writes its own closing bracket,
// so a change of bracket here has to be made there too.
inline constexpr HII_STRING STR_EDITOR_FILE_TO_SAVE = {1004, "File to Save: [%s]"};
// AskOnInputBar looks for "Yes/No" in the prompt and then takes the first accepted character as
// the whole reply. Rewording or translating this text without those exact characters would make
// the question wait for Enter.
inline constexpr HII_STRING STR_EDITOR_FILE_EXISTS = {1005, "File exists. Overwrite (Yes/No/Cancel) ? "};
// DrawQuestion adds a space of its own after the prompt, so with the one here the reply starts two
// columns after the colon.
inline constexpr HII_STRING STR_EDITOR_FILE_TO_OPEN = {1006, "File Name to Open: "};
inline constexpr HII_STRING STR_EDITOR_OPEN_FAILED = {1007, "Open Failed"};
inline constexpr HII_STRING STR_EDITOR_ACCESS_DENIED_READ_ONLY = {1008, "Access Denied - Read Only"};

// Reading a file.
inline constexpr HII_STRING STR_EDITOR_DISK_ERROR = {1010, "Disk Error"};
inline constexpr HII_STRING STR_EDITOR_DIRECTORY_NOT_EDITED = {1011, "Directory Can Not Be Edited"};
inline constexpr HII_STRING STR_EDITOR_BAD_NAME_OR_DIRECTORY = {1012, "Invalid File Name or Current-working-directory"};
inline constexpr HII_STRING STR_EDITOR_READ_FAILED = {1013, "Read File Failed"};
inline constexpr HII_STRING STR_EDITOR_LINES_READ = {1014, "%d Lines Read"};
inline constexpr HII_STRING STR_EDITOR_FORMAT_WRONG = {1015, "File Format Wrong"};

// Saving a file. The old file stays whole when a save fails; the message
// says why, and where the new text was kept when only a copy beside the
// file could be written.
inline constexpr HII_STRING STR_EDITOR_READ_ONLY_NOT_SAVED = {1020, "Read Only File Can Not Be Saved"};
// SaveFileSafely shows this with EFI_LOAD_ERROR before it creates anything, so no copy is left
// beside the directory.
inline constexpr HII_STRING STR_EDITOR_DIRECTORY_NOT_SAVED = {1021, "Directory Can Not Be Saved"};
// %r takes an EFI_STATUS and prints it as text. Besides a failed write, the message covers a
// failed close of the new file and an old file that could not be deleted to make way for it.
inline constexpr HII_STRING STR_EDITOR_WRITE_FAILED = {1022, "Write File Failed: %r"};
// SaveFileSafely also uses this when the existing file cannot be opened for a reason other than
// EFI_NOT_FOUND, and when it gets no unused name for the copy.
inline constexpr HII_STRING STR_EDITOR_CREATE_FAILED = {1023, "Create File Failed: %r"};
// The arguments must come in this order: the copy's name without its directory, then the status of
// the failed rewrite. RewriteUnderName shows it after WriteNewFile has shown its own message for
// the same failure, so that the user learns where the text is.
inline constexpr HII_STRING STR_EDITOR_KEPT_AS = {1024, "Saved Only As %s: %r"};
inline constexpr HII_STRING STR_EDITOR_LINES_WRITTEN = {1025, "%d Lines Written"};

// The text editor's commands.
inline constexpr HII_STRING STR_EDIT_READ_ONLY_NOT_MODIFIED = {1030, "Read Only File Can Not Be Modified"};
inline constexpr HII_STRING STR_EDIT_NOTHING_TO_CUT = {1031, "Nothing to Cut"};
inline constexpr HII_STRING STR_EDIT_NO_LINE_TO_PASTE = {1032, "No Line to Paste"};
inline constexpr HII_STRING STR_EDIT_NO_SUCH_LINE = {1033, "No Such Line"};
inline constexpr HII_STRING STR_EDIT_NOT_FOUND = {1034, "Search String Not Found"};
inline constexpr HII_STRING STR_EDIT_GO_TO_LINE = {1035, "Go To Line: "};
// The three answers begin with different letters, so one key is enough to tell them apart;
// "Yes/No" must stay in the text for that, as in the overwrite question.
inline constexpr HII_STRING STR_EDIT_FILE_MODIFIED = {1036, "File modified. Save (Yes/No/Cancel) ? "};
inline constexpr HII_STRING STR_EDIT_SEARCH_FOR = {1037, "Enter Search String: "};
// No space is needed after the question mark, because DrawQuestion puts one before the reply.
inline constexpr HII_STRING STR_EDIT_FIND_NEXT = {1038, "Find Next (Yes/No) ?"};
inline constexpr HII_STRING STR_EDIT_REPLACE_WITH = {1039, "Replace With: "};
// "All" stands after "Yes/No", which keeps that piece unbroken for the search in AskOnInputBar.
inline constexpr HII_STRING STR_EDIT_REPLACE_WHICH = {1040, "Replace (Yes/No/All/Cancel) ?"};

// What edit prints when it ends with an error.
inline constexpr HII_STRING STR_EDIT_INIT_BUFFER_FAILED = {1050, "%EMainEditor init was not successful on FileBuffer init\r\n%N"};
// %H switches to the highlight colour and %N back to the normal one; without the %N the rest of
// the line would stay highlighted. The line break is part of the text, unlike in the messages for
// the bars.
inline constexpr HII_STRING STR_EDIT_INIT_FAILED = {1051, "%Hedit%N: Initialization was not successful\r\n"};
inline constexpr HII_STRING STR_EDIT_ENDED_WITH = {1052, "%Hedit%N: %s\r\n"};
inline constexpr HII_STRING STR_EDIT_UNKNOWN_ERROR = {1053, "%Hedit%N: Unknown Editor Error\r\n"};

// The help screens: the frame both editors share, then edit's lines.
inline constexpr HII_STRING STR_EDITOR_HELP_TITLE = {1060, "Help"};
// The three columns start at characters 0, 14 and 29, and the command lines below are padded with
// spaces to match: "Ctrl-G" is 6 characters plus 8 spaces, "F1" is 2 plus 13.
inline constexpr HII_STRING STR_EDITOR_HELP_HEADER = {1061, "Control Key   Function Key   Command"};
// The dashes are 11, 12 and 17 long with three spaces between, so the first two runs match the
// headings above them.
inline constexpr HII_STRING STR_EDITOR_HELP_RULE = {1062, "-----------   ------------   -----------------"};
inline constexpr HII_STRING STR_EDITOR_HELP_EXIT = {1063, "Use Ctrl-W to exit this help"};
// The key names here and below are plain text; changing one does not change what the key does.
inline constexpr HII_STRING STR_EDIT_HELP_GO_TO = {1070, "Ctrl-G        F1             Go To Line"};
inline constexpr HII_STRING STR_EDIT_HELP_SAVE = {1071, "Ctrl-S        F2             Save File"};
inline constexpr HII_STRING STR_EDIT_HELP_EXIT_EDITOR = {1072, "Ctrl-Q        F3             Exit"};
inline constexpr HII_STRING STR_EDIT_HELP_SEARCH = {1073, "Ctrl-F        F4             Search"};
inline constexpr HII_STRING STR_EDIT_HELP_REPLACE = {1074, "Ctrl-R        F5             Search/Replace"};
inline constexpr HII_STRING STR_EDIT_HELP_CUT = {1075, "Ctrl-K        F6             Cut Line"};
inline constexpr HII_STRING STR_EDIT_HELP_PASTE = {1076, "Ctrl-U        F7             Paste Line"};
inline constexpr HII_STRING STR_EDIT_HELP_OPEN = {1077, "Ctrl-O        F8             Open File"};
inline constexpr HII_STRING STR_EDIT_HELP_TYPE = {1078, "Ctrl-T        F9             File Type"};

// Holds copies of the constants above in ascending order of number, so a text is edited only at
// its constant. A new constant has to be added here by hand: leaving it out still compiles.
inline constexpr HII_STRING EDIT_STRINGS[] = {
    STR_EDITOR_UNKNOWN_COMMAND,      STR_EDITOR_DISK_ERROR_TRY_AGAIN,  STR_EDITOR_INVALID_FILE_NAME,
    STR_EDITOR_ACCESS_DENIED,        STR_EDITOR_FILE_TO_SAVE,          STR_EDITOR_FILE_EXISTS,
    STR_EDITOR_FILE_TO_OPEN,         STR_EDITOR_OPEN_FAILED,           STR_EDITOR_ACCESS_DENIED_READ_ONLY,
    STR_EDITOR_DISK_ERROR,           STR_EDITOR_DIRECTORY_NOT_EDITED,  STR_EDITOR_BAD_NAME_OR_DIRECTORY,
    STR_EDITOR_READ_FAILED,          STR_EDITOR_LINES_READ,            STR_EDITOR_FORMAT_WRONG,
    STR_EDITOR_READ_ONLY_NOT_SAVED,  STR_EDITOR_DIRECTORY_NOT_SAVED,   STR_EDITOR_WRITE_FAILED,
    STR_EDITOR_CREATE_FAILED,        STR_EDITOR_KEPT_AS,               STR_EDITOR_LINES_WRITTEN,
    STR_EDIT_READ_ONLY_NOT_MODIFIED, STR_EDIT_NOTHING_TO_CUT,          STR_EDIT_NO_LINE_TO_PASTE,
    STR_EDIT_NO_SUCH_LINE,           STR_EDIT_NOT_FOUND,               STR_EDIT_GO_TO_LINE,
    STR_EDIT_FILE_MODIFIED,          STR_EDIT_SEARCH_FOR,              STR_EDIT_FIND_NEXT,
    STR_EDIT_REPLACE_WITH,           STR_EDIT_REPLACE_WHICH,           STR_EDIT_INIT_BUFFER_FAILED,
    STR_EDIT_INIT_FAILED,            STR_EDIT_ENDED_WITH,              STR_EDIT_UNKNOWN_ERROR,
    STR_EDITOR_HELP_TITLE,           STR_EDITOR_HELP_HEADER,           STR_EDITOR_HELP_RULE,
    STR_EDITOR_HELP_EXIT,            STR_EDIT_HELP_GO_TO,              STR_EDIT_HELP_SAVE,
    STR_EDIT_HELP_EXIT_EDITOR,       STR_EDIT_HELP_SEARCH,             STR_EDIT_HELP_REPLACE,
    STR_EDIT_HELP_CUT,               STR_EDIT_HELP_PASTE,              STR_EDIT_HELP_OPEN,
    STR_EDIT_HELP_TYPE,
};
