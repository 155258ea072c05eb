/*
 * Joins the level-1 commands, their shared messages and their help pages in one constant library
 * record. The commands print through the same handle variable that the record points to.
 */
#include "shell/commands/flow/level1_library.h"

#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"

// Stands outside the unnamed namespace because level1_group.h declares it extern. LEVEL1_GROUP
// keeps its address, not its value, and so sees the handle once it is set.
constinit EFI_HII_HANDLE gLevel1HiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID LEVEL1_PACKAGE_LIST_GUID = {
    0x2a3b6f1e, 0x8c4d, 0x4b7a, {0x9e, 0x51, 0x3d, 0x0c, 0x6b, 0x72, 0xa4, 0x19}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr const SHELL_COMMAND_DEFINITION* LEVEL1_COMMANDS[] = {
    &STALL_COMMAND, &FOR_COMMAND,  &GOTO_COMMAND,  &IF_COMMAND,     &SHIFT_COMMAND,
    &EXIT_COMMAND,  &ELSE_COMMAND, &ENDIF_COMMAND, &ENDFOR_COMMAND,
};

constexpr const HELP_ARCHIVE* LEVEL1_HELP_ARCHIVES[] = {&FLOW_HELP_PAGES};

}  // namespace

constinit const SHELL_COMMAND_LIBRARY LEVEL1_COMMAND_LIBRARY = {
    .PackageListGuid = &LEVEL1_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"",
    .Commands = LEVEL1_COMMANDS,
    .Strings = LEVEL1_STRINGS,
    .Aliases = {},
    .HiiHandle = &gLevel1HiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .HelpArchives = LEVEL1_HELP_ARCHIVES,
};
