/*
 * Ties the driver-1 commands, their shared messages and their help archive into one library
 * record. The record holds the addresses of the two package handles, so whoever registers the
 * library can fill them in, and the group's print helper then reads the same gDriver1HiiHandle.
 */
#include "shell/commands/drivers/driver1_library.h"

#include "shell/commands/drivers/driver1_commands.h"
#include "shell/commands/drivers/driver1_group.h"

constinit EFI_HII_HANDLE gDriver1HiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID DRIVER1_PACKAGE_LIST_GUID = {
    0x7e550401, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x44, 0x01}};

const CHAR16* ManFileName() { return u"Driver1Commands"; }

// Registration order; the registry sorts by name.
constexpr const SHELL_COMMAND_DEFINITION* DRIVER1_COMMANDS[] = {
    &CONNECT_COMMAND, &DEVICES_COMMAND, &OPENINFO_COMMAND, &DISCONNECT_COMMAND, &RECONNECT_COMMAND,
    &UNLOAD_COMMAND,  &DRVDIAG_COMMAND, &DH_COMMAND,       &DRIVERS_COMMAND,    &DEVTREE_COMMAND,
    &DRVCFG_COMMAND,
};

// Help pages packed apart from those the command definitions carry themselves.
constexpr const HELP_ARCHIVE* DRIVER1_HELP_ARCHIVES[] = {&DRIVERS_HELP_PAGES};

}  // namespace

// Strings holds only the shared messages; a command with messages of its own, such as drivers,
// lists them in its definition.
constinit const SHELL_COMMAND_LIBRARY DRIVER1_COMMAND_LIBRARY = {
    .PackageListGuid = &DRIVER1_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"Driver1",
    .Commands = DRIVER1_COMMANDS,
    .Strings = DRIVER1_STRINGS,
    .Aliases = {},
    .HiiHandle = &gDriver1HiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .HelpArchives = DRIVER1_HELP_ARCHIVES,
};
