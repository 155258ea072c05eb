#include "shell/commands/util/level3_library.h"

#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/commands/util/level3_strings.h"

constinit EFI_HII_HANDLE gLevel3HiiHandle = nullptr;

namespace {

constexpr EFI_GUID LEVEL3_PACKAGE_LIST_GUID = {
    0x7e550301, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x33, 0x01}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr SHELL_COMMAND_DEFINITION LEVEL3_COMMANDS[] = {
    {u"type", CommandType, 3, TRUE, STR_L3_HELP_TYPE},
    {u"touch", CommandTouch, 3, TRUE, STR_L3_HELP_TOUCH},
    {u"ver", CommandVer, 3, TRUE, STR_L3_HELP_VER},
    {u"alias", CommandAlias, 3, TRUE, STR_L3_HELP_ALIAS},
    {u"cls", CommandCls, 3, TRUE, STR_L3_HELP_CLS},
    // echo -off inside a script must not disturb the script's last error.
    {u"echo", CommandEcho, 3, FALSE, STR_L3_HELP_ECHO},
    {u"pause", CommandPause, 3, TRUE, STR_L3_HELP_PAUSE},
    {u"getmtc", CommandGetMtc, 3, TRUE, STR_L3_HELP_GETMTC},
    {u"help", CommandHelp, 3, TRUE, STR_L3_HELP_HELP},
};

constexpr SHELL_ALIAS_DEFINITION LEVEL3_ALIASES[] = {
    {u"type", u"cat"},
};

}  // namespace

constinit const SHELL_COMMAND_LIBRARY LEVEL3_COMMAND_LIBRARY = {
    &LEVEL3_PACKAGE_LIST_GUID,
    LEVEL3_STRING_TABLES,
    LEVEL3_STRING_TABLE_COUNT,
    ManFileName,
    u"",
    LEVEL3_COMMANDS,
    sizeof(LEVEL3_COMMANDS) / sizeof(LEVEL3_COMMANDS[0]),
    LEVEL3_ALIASES,
    sizeof(LEVEL3_ALIASES) / sizeof(LEVEL3_ALIASES[0]),
    &gLevel3HiiHandle,
};
