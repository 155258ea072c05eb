/*
 * Holds the English wording of the level-3 messages and help pages as constant data. Each entry
 * pairs a message identifier with a UTF-16 text, and a table with one row per language wraps the
 * entries together with their count, so a lookup goes from language to entries to text. The
 * wording can change here without touching the code that prints it, as long as the placeholders
 * stay the same. Nothing runs in this code: the tables are complete at compile time and do not
 * depend on the order in which constructors run. In the help pages, .TH opens a page and .SH opens
 * a section.
 */
#include "shell/commands/util/level3_strings.h"

#include "shell/commands/util/level3_messages.h"

namespace {

// The texts are print formats filled from left to right, so a new wording must keep the number,
// type and order of its placeholders: STR_L3_FLAGS_CONFLICT takes three strings. %H and %B start a
// highlight that lasts until %N. STR_L3_ALIAS_LINE right-aligns the name in ten columns: '*', ll
// and ls -a print as the mark, nine blanks, then ll:ls -a. The L in %016Lx makes it read a 64-bit
// value. In the table of special characters, the caret before the percent sign keeps that sign
// from being read as a placeholder, which is why the row looks one column too wide here.
constexpr HII_STRING LEVEL3_EN_US[] = {
    {STR_L3_TOO_MANY, u"%H%s%N: Too many arguments\r\n"},
    {STR_L3_TOO_FEW, u"%H%s%N: Too few arguments\r\n"},
    {STR_L3_INVALID_ARGUMENT, u"%H%s%N: Invalid argument - '%H%s%N'\r\n"},
    {STR_L3_UNKNOWN_FLAG, u"%H%s%N: Unknown flag - '%H%s%N'\r\n"},
    {STR_L3_ACCESS_DENIED, u"%H%s%N: Access denied.\r\n"},
    {STR_L3_DOES_NOT_EXIST, u"%H%s%N: '%H%s%N' does not exist.\r\n"},
    {STR_L3_STATUS, u"%H%s%N: Status: %r\r\n"},
    {STR_L3_PARAMETERS_CONFLICT, u"%H%s%N: Parameters conflict\r\n"},
    {STR_L3_FLAGS_CONFLICT, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n"},
    {STR_L3_CANNOT_OPEN, u"%H%s%N: Cannot open file - '%H%s%N'\r\n"},
    {STR_L3_FILE_NOT_FOUND, u"%H%s%N: File not found - '%H%s%N'\r\n"},
    {STR_L3_IS_DIRECTORY, u"%H%s%N: '%H%s%N' is a directory\r\n"},
    {STR_L3_SFO_HEADER, u"ShellCommand,\"%s\"\r\n"},
    {STR_L3_SCRIPT_ONLY, u"The command '%H%s%N' is not allowed outside of a script\r\n"},
    {STR_L3_NOT_SUCCESSFUL, u"%H%s%N: Operation was not successful on '%H%s%N'\r\n"},
    {STR_L3_VERSION_LONG, u"UEFI %s Shell v%d.%d\r\n"},
    {STR_L3_VERSION_SHORT, u"%d.%d\r\n"},
    {STR_L3_FIRMWARE_VERSION, u"UEFI v%d.%02d (%s, 0x%08x)\r\n"},
    {STR_L3_TEXT_LINE, u"%s\r\n"},
    {STR_L3_ECHO_ON, u"Echo is on.\r\n"},
    {STR_L3_ECHO_OFF, u"Echo is off.\r\n"},
    {STR_L3_PAUSE_PROMPT, u"Enter 'q' to quit, any other key to continue:\r\n"},
    {STR_L3_NO_HELP, u"No help could be found for command '%B%s%N'.\r\n"},
    {STR_L3_BAD_HELP, u"The help data for command '%B%s%N' was incorrect format.\r\n"},
    {STR_L3_SPECIAL_HEADER,
     u"Character    Description\r\n"
     u"---------    ---------------------------------------------- \r\n"},
    {STR_L3_SPECIAL_TABLE,
     u"<newline>    Ends a command line.\r\n"
     u"<space>      Ends an argument, if it is not in a quotation.\r\n"
     u"#            Starts a comment.\r\n"
     u">            Used for output redirection.\r\n"
     u"<            Used for input redirection.\r\n"
     u"|            Used for pipe command support.\r\n"
     u"^%            Used to delimit a variable or an argument.\r\n"
     u"\"            Used to delimit a quotation.\r\n"
     u"^            Prevents the next character from being interpreted as having\r\n"
     u"             special meaning. Can be used inside quoted strings.\r\n"
     u"*, ?, [, ]   Wildcards to specify multiple similar file names.\r\n"},
    {STR_L3_HELP_USAGE,
     u"%N\r\nHelp usage:help [%Hcmd%N|%Hpattern%N|%Hspecial%N] [%H-usage%N] [%H-verbose%N] [%H-section name%N]"
     u"[%H-b%N]\r\n"},
    {STR_L3_ALIAS_LINE, u"%1c %10s:%s\r\n"},
    {STR_L3_MONOTONIC_COUNT, u"%016Lx\r\n"},
    {STR_L3_CONSOLE_ATTRIBUTE_SFO, u"ConOutAttribInfo,\"%d\",\"%d\",\"%d\"\r\n"},
    {STR_L3_HELP_HELP,
     u".TH help 0 \"Displays help information from the UEFI Shell.\"\r\n"
     u".SH NAME\r\n"
     u"Displays the help pages of the shell's commands.\r\n"
     u".SH SYNOPSIS\r\n"
     u"help [cmd|pattern|special] [-usage] [-verbose] [-section name] [-b]\r\n"
     u".SH OPTIONS\r\n"
     u"  -usage    - Shows only the NAME and SYNOPSIS sections.\r\n"
     u"  -section  - Shows the named sections (NAME, SYNOPSIS, OPTIONS,\r\n"
     u"              DESCRIPTION, EXAMPLES, RETURNVALUES).\r\n"
     u"  -verbose  - Shows every section; -v does the same.\r\n"
     u"  -b        - Pauses after each screen of output.\r\n"
     u"  cmd       - The command whose page is shown.\r\n"
     u"  pattern   - A wildcard pattern: every command it matches is shown.\r\n"
     u"  special   - Lists the characters with a special meaning on a command line.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without an argument, help lists every command with a one-line summary.\r\n"
     u"With a command name, an alias or a pattern it prints the page of each\r\n"
     u"command that matches, in alphabetical order.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> help\r\n"
     u"  Shell> help ls -usage\r\n"
     u"  Shell> help l*\r\n"
     u"  Shell> help special\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Help was printed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The options were not valid.\r\n"
     u"  SHELL_NOT_FOUND          No page was found for the topic.\r\n"},
    {STR_L3_HELP_ALIAS,
     u".TH alias 0 \"Handles aliases in the Shell.\"\r\n"
     u".SH NAME\r\n"
     u"Displays, creates or deletes aliases of the shell.\r\n"
     u".SH SYNOPSIS\r\n"
     u"alias [-d|-v] [alias-name] [command-name]\r\n"
     u".SH OPTIONS\r\n"
     u"  -d            - Deletes the alias alias-name.\r\n"
     u"  -v            - Makes the new alias volatile: it is lost at the next boot.\r\n"
     u"  alias-name    - The name of the alias.\r\n"
     u"  command-name  - The command text the alias stands for; quote it when it\r\n"
     u"                  holds blanks.\r\n"
     u".SH DESCRIPTION\r\n"
     u"Without arguments, alias lists every alias; a volatile alias that the user\r\n"
     u"defined is marked with \"*\". With one name it shows that alias. With a\r\n"
     u"name and a command text it defines a new alias, which is kept across boots\r\n"
     u"unless -v is given. An existing alias is not replaced: delete it first.\r\n"
     u"The shell's built-in aliases cannot be changed.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> alias\r\n"
     u"  Shell> alias -v ll \"ls -a\"\r\n"
     u"  Shell> alias -d ll\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The aliases were shown or changed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid, or the alias is unknown.\r\n"
     u"  SHELL_ACCESS_DENIED      The alias may not be changed.\r\n"
     u"  SHELL_NOT_FOUND          The alias to delete does not exist.\r\n"},
    {STR_L3_HELP_CLS,
     u".TH cls 0 \"clear screen\"\r\n"
     u".SH NAME\r\n"
     u"Clears the console and sets its colours.\r\n"
     u".SH SYNOPSIS\r\n"
     u"cls [background [foreground]] | [-sfo]\r\n"
     u".SH OPTIONS\r\n"
     u"  background  - Background colour, 0-7: 0 black, 1 blue, 2 green, 3 cyan,\r\n"
     u"                4 red, 5 magenta, 6 brown, 7 light gray.\r\n"
     u"  foreground  - Text colour, 0-15: the eight above, then their bright forms\r\n"
     u"                (8 dark gray ... 15 white).\r\n"
     u"  -sfo        - Prints the console's colours in standard format instead.\r\n"
     u".SH DESCRIPTION\r\n"
     u"cls clears the screen. With a background colour, and optionally a text\r\n"
     u"colour, it first changes the colours; without a text colour the current\r\n"
     u"one is kept.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> cls\r\n"
     u"  Shell> cls 1 15\r\n"
     u"  Shell> cls -sfo\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The screen was cleared.\r\n"
     u"  SHELL_INVALID_PARAMETER  A colour was not valid.\r\n"},
    {STR_L3_HELP_ECHO,
     u".TH echo 0 \"display text or control text output\"\r\n"
     u".SH NAME\r\n"
     u"Prints a message, or turns the echo of script lines on or off.\r\n"
     u".SH SYNOPSIS\r\n"
     u"echo [-on|-off] [message]\r\n"
     u".SH OPTIONS\r\n"
     u"  -on      - Shows each script line before it runs.\r\n"
     u"  -off     - Stops showing script lines.\r\n"
     u"  message  - The text to print.\r\n"
     u".SH DESCRIPTION\r\n"
     u"echo prints its arguments separated by single blanks. Without arguments\r\n"
     u"it tells whether script lines are echoed. Its result does not change\r\n"
     u"lasterror.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> echo Hello World\r\n"
     u"  Shell> echo -off\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The message was printed or the state changed.\r\n"},
    {STR_L3_HELP_GETMTC,
     u".TH getmtc 0 \"gets the MTC count\"\r\n"
     u".SH NAME\r\n"
     u"Prints the firmware's next monotonic count.\r\n"
     u".SH SYNOPSIS\r\n"
     u"getmtc\r\n"
     u".SH OPTIONS\r\n"
     u"None.\r\n"
     u".SH DESCRIPTION\r\n"
     u"getmtc asks the firmware for its next monotonic count and prints it as a\r\n"
     u"16-digit hexadecimal number. Each call gives a larger value.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> getmtc\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The count was printed.\r\n"
     u"  SHELL_DEVICE_ERROR       The firmware could not give a count.\r\n"
     u"  SHELL_SECURITY_VIOLATION The firmware refused to give a count.\r\n"},
    {STR_L3_HELP_PAUSE,
     u".TH pause 0 \"pauses scripts\"\r\n"
     u".SH NAME\r\n"
     u"Waits for a key inside a script.\r\n"
     u".SH SYNOPSIS\r\n"
     u"pause [-q]\r\n"
     u".SH OPTIONS\r\n"
     u"  -q  - Waits without printing the prompt.\r\n"
     u".SH DESCRIPTION\r\n"
     u"pause stops a script until a key is pressed. The key q ends the script;\r\n"
     u"any other key lets it go on. pause works only inside scripts.\r\n"
     u".SH EXAMPLES\r\n"
     u"  echo Insert the disk, then press a key\r\n"
     u"  pause\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            A key other than q was pressed.\r\n"
     u"  SHELL_ABORTED            q was pressed: the script ends.\r\n"
     u"  SHELL_UNSUPPORTED        pause was used outside of a script.\r\n"},
    {STR_L3_HELP_TOUCH,
     u".TH touch 0 \"Touch a file to update a directory\"\r\n"
     u".SH NAME\r\n"
     u"Sets the time of files to the current time.\r\n"
     u".SH SYNOPSIS\r\n"
     u"touch [-r] file [file ...]\r\n"
     u".SH OPTIONS\r\n"
     u"  -r    - Also touches everything below a directory.\r\n"
     u"  file  - A file or directory name; wildcards are allowed.\r\n"
     u".SH DESCRIPTION\r\n"
     u"touch sets the modification and access times of each file to the\r\n"
     u"firmware's current time. Read-only files are not changed.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> touch *.txt\r\n"
     u"  fs0:\\> touch -r logs\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Every file was touched.\r\n"
     u"  SHELL_INVALID_PARAMETER  No file was given.\r\n"
     u"  SHELL_NOT_FOUND          A file was not found or could not be changed.\r\n"
     u"  SHELL_ACCESS_DENIED      A file is read-only.\r\n"
     u"  SHELL_ABORTED            The user stopped the command.\r\n"},
    {STR_L3_HELP_TYPE,
     u".TH type 0 \"print a file to StdOut\"\r\n"
     u".SH NAME\r\n"
     u"Prints the contents of files.\r\n"
     u".SH SYNOPSIS\r\n"
     u"type [-a|-u] file [file...]\r\n"
     u".SH OPTIONS\r\n"
     u"  -a    - Reads the files as ASCII text.\r\n"
     u"  -u    - Reads the files as UCS-2 text.\r\n"
     u"  file  - A file name; wildcards are allowed.\r\n"
     u".SH DESCRIPTION\r\n"
     u"type prints each file to standard output. Without -a or -u a file that\r\n"
     u"starts with the byte-order mark is read as UCS-2 and any other as ASCII.\r\n"
     u"Characters that cannot be shown print as \".\". The alias cat does the same.\r\n"
     u".SH EXAMPLES\r\n"
     u"  fs0:\\> type readme.txt\r\n"
     u"  fs0:\\> type -a *.log\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            Every file was printed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
     u"  SHELL_NOT_FOUND          A file was not found, or is a directory.\r\n"
     u"  SHELL_ABORTED            The user stopped the command.\r\n"},
    {STR_L3_HELP_VER,
     u".TH ver 0 \"prints out version info\"\r\n"
     u".SH NAME\r\n"
     u"Prints the versions of the shell and of the firmware.\r\n"
     u".SH SYNOPSIS\r\n"
     u"ver [-s|-terse]\r\n"
     u".SH OPTIONS\r\n"
     u"  -s      - Prints only the shell's version number.\r\n"
     u"  -terse  - Prints only the shell's version line; -t does the same.\r\n"
     u".SH DESCRIPTION\r\n"
     u"ver prints the shell's support level and version, its supplier and the\r\n"
     u"UEFI revision, vendor and revision of the firmware.\r\n"
     u".SH EXAMPLES\r\n"
     u"  Shell> ver\r\n"
     u"  Shell> ver -s\r\n"
     u".SH RETURNVALUES\r\n"
     u"  SHELL_SUCCESS            The versions were printed.\r\n"
     u"  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"},
};

}  // namespace

// One row per language: the narrow language tag, the language's name in UTF-16, the entries and
// their count. The count is the size of the whole array divided by the size of one entry, so
// adding a message above needs no change here. This holds only while LEVEL3_EN_US is a real array
// defined in this file; with a pointer the division would give a wrong number. The entries have
// static storage, so a row can refer to them for as long as the program runs.
constinit const HII_STRING_TABLE LEVEL3_STRING_TABLES[] = {
    {"en-US", u"English", LEVEL3_EN_US, sizeof(LEVEL3_EN_US) / sizeof(LEVEL3_EN_US[0])},
};
