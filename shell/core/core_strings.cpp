/*
 * Holds the English text of the shell core's messages and registers it as one HII package list.
 * Rows pair a string identifier with a format string and form the single en-US table, which
 * AddShellCoreStrings passes on together with the list's GUID.
 */
#include "shell/core/core_strings.h"

#include "platform/hii/string_package.h"

namespace {

constexpr EFI_GUID SHELL_CORE_PACKAGE_LIST_GUID = {
    0x6b7e4a2f, 0x3c1d, 0x4f0a, {0x9e, 0x51, 0x2d, 0x8c, 0x47, 0xb3, 0x60, 0x15}};

// The % codes of a row must match the arguments passed with its identifier in number and order.
// %E, %B, %H and %N only switch the text style and use up no argument: STR_SHELL_SCRIPT_ERROR
// takes two, the status for %r and then the line number for %d.
constexpr HII_STRING SHELL_CORE_STRINGS_EN[] = {
    {STR_SHELL_PROMPT_CWD, "%E%s\\> %N"},
    {STR_SHELL_BAD_ARGUMENT, "The argument '%B%s%N' is incorrect.\r\n"},
    {STR_SHELL_PROMPT, "%EShell> %N"},
    {STR_SHELL_STARTUP_COUNTDOWN,
     "%NPress %HESC%N in %d seconds to skip %Estartup.nsh%N or any other key to continue."},
    {STR_SHELL_PRESS_ENTER, "%NPress ENTER to continue:%E"},
    {STR_SHELL_PRESS_ENTER_OR_QUIT, "%NPress ENTER to continue or 'Q' break:%E"},
    {STR_SHELL_NOT_RECOGNIZED,
     "%N'%E%s%N' is not recognized as an internal or external command, operable program, or script file.\r\n"},
    {STR_SHELL_CRLF, "\r\n"},
    {STR_SHELL_COMMAND_ERROR, "%NCommand Error Status: %r\r\n"},
    {STR_SHELL_SCRIPT_ERROR, "%NScript Error Status: %r (line number %d)\r\n"},
    {STR_SHELL_INVALID_MAPPING, "%N'%B%s%N' is not a valid mapping.\r\n"},
    {STR_SHELL_INVALID_PIPE, "Invalid use of pipe (%B|%N).\r\n"},
    {STR_SHELL_REDIRECT_FAILED, "Unable to redirect file.\r\n"},
    {STR_SHELL_REDUNDANT_REDIRECTION, "Redundant redirection specified.\r\n"},
    {STR_SHELL_BANNER_LEVEL, "UEFI %s Shell v%d.%d\r\n"},
    {STR_SHELL_BANNER_SUPPLIER, "%s\r\n"},
    {STR_SHELL_BANNER_FIRMWARE, "UEFI v%d.%02d (%s, 0x%08x)\r\n"},
    {STR_SHELL_NO_INPUT_EX, "No SimpleTextInputEx was found. CTRL-based features are not usable.\r\n"},
    {STR_SHELL_NOT_APPLICATION, "The image is not an application.\r\n"},
    {STR_SHELL_NESTED_TOO_DEEP, "%NScripts and shells nest too deeply (at most %d levels): '%s' is not run.\r\n"},
    {STR_SHELL_LINE_TOO_LONG, "%NLine %d is longer than %d characters and is not run.\r\n"},
    {STR_SHELL_SCRIPT_HOLDS_NUL, "%NLine %d of '%s' holds a NUL character: the script is not run.\r\n"},
};

// The row count comes from the array itself, so a message can be added above without touching this
// line.
constexpr HII_STRING_TABLE SHELL_CORE_TABLES[] = {
    {"en-US", u"English", SHELL_CORE_STRINGS_EN, sizeof(SHELL_CORE_STRINGS_EN) / sizeof(SHELL_CORE_STRINGS_EN[0])},
};

}  // namespace

// The 1 is the number of rows in SHELL_CORE_TABLES and must grow with it, or an added language is
// not registered.
EFI_STATUS AddShellCoreStrings(EFI_HII_HANDLE* Handle) {
  return AddStringPackages(SHELL_CORE_PACKAGE_LIST_GUID, SHELL_CORE_TABLES, 1, Handle);
}
