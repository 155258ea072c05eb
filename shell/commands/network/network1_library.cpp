/*
 * Ties the commands, messages and help pages of network-1 into one constant record. Both package
 * handles start as nullptr and the record holds their addresses, so they can be filled in after
 * the record is built. PrintNetwork1 reaches the first one through NETWORK1_GROUP.
 */
#include "shell/commands/network/network1_library.h"

#include "shell/commands/network/network1_commands.h"
#include "shell/commands/network/network1_group.h"

constinit EFI_HII_HANDLE gNetwork1HiiHandle = nullptr;

namespace {

// Local to this file: other code reaches it through the pointer in the record below.
constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID NETWORK1_PACKAGE_LIST_GUID = {
    0x7e550801, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x4e, 0x01}};

const CHAR16* ManFileName() { return u"ShellCommands"; }

// Registration order; the registry sorts by name.
constexpr const SHELL_COMMAND_DEFINITION* NETWORK1_COMMANDS[] = {&PING_COMMAND, &IFCONFIG_COMMAND};

constexpr const HELP_ARCHIVE* NETWORK1_HELP_ARCHIVES[] = {&NETWORK_HELP_PAGES};

}  // namespace

constinit const SHELL_COMMAND_LIBRARY NETWORK1_COMMAND_LIBRARY = {
    .PackageListGuid = &NETWORK1_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"network1",
    .Commands = NETWORK1_COMMANDS,
    .Strings = NETWORK1_STRINGS,
    .Aliases = {},
    .HiiHandle = &gNetwork1HiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .HelpArchives = NETWORK1_HELP_ARCHIVES,
};
