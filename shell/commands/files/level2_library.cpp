#include "shell/commands/files/level2_library.h"

#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_messages.h"
#include "shell/commands/files/level2_strings.h"

constinit EFI_HII_HANDLE gLevel2HiiHandle = nullptr;

namespace {

constexpr EFI_GUID LEVEL2_PACKAGE_LIST_GUID = {
    0x7e550201, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x32, 0x01}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr SHELL_COMMAND_DEFINITION LEVEL2_COMMANDS[] = {
    {u"attrib", CommandAttrib, 2, TRUE, STR_L2_HELP_ATTRIB},
    {u"cd", CommandCd, 2, TRUE, STR_L2_HELP_CD},
    {u"cp", CommandCp, 2, TRUE, STR_L2_HELP_CP},
    {u"load", CommandLoad, 2, TRUE, STR_L2_HELP_LOAD},
    {u"map", CommandMap, 2, TRUE, STR_L2_HELP_MAP},
    {u"mkdir", CommandMkdir, 2, TRUE, STR_L2_HELP_MKDIR},
    {u"mv", CommandMv, 2, TRUE, STR_L2_HELP_MV},
    {u"parse", CommandParse, 2, TRUE, STR_L2_HELP_PARSE},
    {u"reset", CommandReset, 2, TRUE, STR_L2_HELP_RESET},
    // set is how scripts keep values; it must not disturb their last error.
    {u"set", CommandSet, 2, FALSE, STR_L2_HELP_SET},
    {u"ls", CommandLs, 2, TRUE, STR_L2_HELP_LS},
    {u"rm", CommandRm, 2, TRUE, STR_L2_HELP_RM},
    {u"vol", CommandVol, 2, TRUE, STR_L2_HELP_VOL},
    {u"date", CommandDate, 3, TRUE, STR_L2_HELP_DATE},
    {u"time", CommandTime, 3, TRUE, STR_L2_HELP_TIME},
    {u"timezone", CommandTimeZone, 3, TRUE, STR_L2_HELP_TIMEZONE},
};

constexpr SHELL_ALIAS_DEFINITION LEVEL2_ALIASES[] = {
    {u"rm", u"del"}, {u"ls", u"dir"}, {u"cp", u"copy"}, {u"mkdir", u"md"}, {u"cd ..", u"cd.."},
    {u"cd \\", u"cd\\"}, {u"mv", u"ren"},  {u"mv", u"move"}, {u"map", u"mount"},
};

}  // namespace

constinit const SHELL_COMMAND_LIBRARY LEVEL2_COMMAND_LIBRARY = {
    &LEVEL2_PACKAGE_LIST_GUID,
    LEVEL2_STRING_TABLES,
    LEVEL2_STRING_TABLE_COUNT,
    ManFileName,
    u"",
    LEVEL2_COMMANDS,
    sizeof(LEVEL2_COMMANDS) / sizeof(LEVEL2_COMMANDS[0]),
    LEVEL2_ALIASES,
    sizeof(LEVEL2_ALIASES) / sizeof(LEVEL2_ALIASES[0]),
    &gLevel2HiiHandle,
};
