/*
 * Gathers a command table, an alias table, help archives and message strings into one constant
 * descriptor. No code here runs on its own: whoever holds the descriptor reads the tables through
 * it and calls ManFileName. The descriptor itself is constant, but it carries the addresses of two
 * handle variables that can change.
 */
#include "shell/commands/files/level2_library.h"

#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"

// Null until a value is stored through the address in the descriptor below; external linkage lets
// other files use it by name.
constinit EFI_HII_HANDLE gLevel2HiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID LEVEL2_PACKAGE_LIST_GUID = {
    0x7e550201, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x32, 0x01}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr const SHELL_COMMAND_DEFINITION* LEVEL2_COMMANDS[] = {
    &ATTRIB_COMMAND, &CD_COMMAND,    &CP_COMMAND,    &LOAD_COMMAND,     &MAP_COMMAND, &MKDIR_COMMAND,
    &MV_COMMAND,     &PARSE_COMMAND, &RESET_COMMAND, &SET_COMMAND,      &LS_COMMAND,  &RM_COMMAND,
    &VOL_COMMAND,    &DATE_COMMAND,  &TIME_COMMAND,  &TIMEZONE_COMMAND,
};

// Command text first, alias second. The command text may carry an argument, as in "cd ..", and one
// command may have several aliases: mv has both ren and move.
constexpr SHELL_ALIAS_DEFINITION LEVEL2_ALIASES[] = {
    {u"rm", u"del"},     {u"ls", u"dir"}, {u"cp", u"copy"}, {u"mkdir", u"md"},  {u"cd ..", u"cd.."},
    {u"cd \\", u"cd\\"}, {u"mv", u"ren"}, {u"mv", u"move"}, {u"map", u"mount"},
};

constexpr const HELP_ARCHIVE* LEVEL2_HELP_ARCHIVES[] = {&FILES_HELP_PAGES};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file. Designated initializers must keep the order in which the
// members are declared.
constinit const SHELL_COMMAND_LIBRARY LEVEL2_COMMAND_LIBRARY = {
    .PackageListGuid = &LEVEL2_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"",
    .Commands = LEVEL2_COMMANDS,
    .Strings = LEVEL2_STRINGS,
    .Aliases = LEVEL2_ALIASES,
    .HiiHandle = &gLevel2HiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .HelpArchives = LEVEL2_HELP_ARCHIVES,
};
