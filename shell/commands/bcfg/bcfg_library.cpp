/*
 * Defines the two library records through which bcfg is registered: one carries the command, its
 * messages and its help, the other only a profile name and a pointer to the first. Both are
 * constant-initialized, so they are ready before any constructor runs.
 */
#include "shell/commands/bcfg/bcfg_library.h"

#include "shell/commands/bcfg/bcfg_commands.h"
#include "shell/commands/bcfg/bcfg_group.h"

constinit EFI_HII_HANDLE gBcfgHiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID BCFG_PACKAGE_LIST_GUID = {
    0x5f5f605d, 0x1583, 0x4a2d, {0xa6, 0xb2, 0xeb, 0x12, 0xda, 0xb4, 0xa2, 0xb6}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

constexpr const SHELL_COMMAND_DEFINITION* BCFG_COMMANDS[] = {&BCFG_COMMAND};

constexpr const HELP_ARCHIVE* BCFG_HELP_ARCHIVES[] = {&BCFG_HELP_PAGES};

}  // namespace

// A const object at namespace scope is local to its file by default; the extern declaration in the
// included header is what lets other files link to this one.
constinit const SHELL_COMMAND_LIBRARY BCFG_COMMAND_LIBRARY = {
    .PackageListGuid = &BCFG_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = nullptr,
    .Commands = BCFG_COMMANDS,
    .Strings = BCFG_STRINGS,
    .Aliases = {},
    .HiiHandle = &gBcfgHiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .HelpArchives = BCFG_HELP_ARCHIVES,
};

constinit const SHELL_COMMAND_LIBRARY INSTALL1_COMMAND_LIBRARY = {
    .PackageListGuid = nullptr,
    .ManFileName = nullptr,
    .ProfileName = u"Install1",
    .Commands = {},
    .Strings = {},
    .Aliases = {},
    .HiiHandle = nullptr,
    .HelpHiiHandle = nullptr,
    .AskedFor = &BCFG_COMMAND_LIBRARY,
};
