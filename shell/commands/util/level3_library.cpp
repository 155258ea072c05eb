/*
 * Gathers the level-3 commands, messages, alias and help archive into one constant descriptor. The
 * descriptor stays constant while the package handles change, because it holds only the addresses
 * of the two handle variables defined here.
 */
#include "shell/commands/util/level3_library.h"

#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"

constinit EFI_HII_HANDLE gLevel3HiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID LEVEL3_PACKAGE_LIST_GUID = {
    0x7e550301, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x33, 0x01}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr const SHELL_COMMAND_DEFINITION* LEVEL3_COMMANDS[] = {
    &TYPE_COMMAND, &TOUCH_COMMAND, &VER_COMMAND,    &ALIAS_COMMAND, &CLS_COMMAND,
    &ECHO_COMMAND, &PAUSE_COMMAND, &GETMTC_COMMAND, &HELP_COMMAND,
};

// Command first, alias second: typing cat runs type.
constexpr SHELL_ALIAS_DEFINITION LEVEL3_ALIASES[] = {
    {u"type", u"cat"},
};

constexpr const HELP_ARCHIVE* LEVEL3_HELP_ARCHIVES[] = {&UTIL_HELP_PAGES};

}  // namespace

// Const data is private to its file by default; the extern declaration in level3_library.h makes
// this visible elsewhere, so keep that include.
constinit const SHELL_COMMAND_LIBRARY LEVEL3_COMMAND_LIBRARY = {
    .PackageListGuid = &LEVEL3_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"",
    .Commands = LEVEL3_COMMANDS,
    .Strings = LEVEL3_STRINGS,
    .Aliases = LEVEL3_ALIASES,
    .HiiHandle = &gLevel3HiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .HelpArchives = LEVEL3_HELP_ARCHIVES,
};
