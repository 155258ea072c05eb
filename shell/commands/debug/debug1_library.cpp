#include "shell/commands/debug/debug1_library.h"

#include "shell/commands/bcfg/bcfg_library.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/edit/edit_command.h"
#include "shell/commands/hexedit/hexedit_command.h"

constinit EFI_HII_HANDLE gDebug1HiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID DEBUG1_PACKAGE_LIST_GUID = {
    0x7e550301, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0xd1, 0x01}};

const CHAR16* ManFileName() { return u"Debug1Commands"; }

// Registration order, which is the order of the command table; the registry
// sorts by name. A command of the library that lands elsewhere takes its
// line here, in its place.
constexpr const SHELL_COMMAND_DEFINITION* DEBUG1_COMMANDS[] = {
    &SETSIZE_COMMAND,
    &COMP_COMMAND,
    &MODE_COMMAND,
    &MEMMAP_COMMAND,
    &EFICOMPRESS_COMMAND,
    &EFIDECOMPRESS_COMMAND,
    &DMEM_COMMAND,
    &LOADPCIROM_COMMAND,
    &MM_COMMAND,
    &SETVAR_COMMAND,
    &SERMODE_COMMAND,
    &PCI_COMMAND,
    &SMBIOSVIEW_COMMAND,
    &DMPSTORE_COMMAND,
    &DBLK_COMMAND,
    &EDIT_COMMAND,
    &HEXEDIT_COMMAND,
};

constexpr SHELL_ALIAS_DEFINITION DEBUG1_ALIASES[] = {
    {u"dmem", u"mem"},
};

constexpr const HELP_ARCHIVE* DEBUG1_HELP_ARCHIVES[] = {
    &DEBUG_HELP_PAGES, &SMBIOS_HELP_PAGES, &PCI_HELP_PAGES, &EDIT_HELP_PAGES, &HEXEDIT_HELP_PAGES,
};

}  // namespace

// bcfg keeps a package of its own and registers right after these commands,
// under this library's profile.
constinit const SHELL_COMMAND_LIBRARY DEBUG1_COMMAND_LIBRARY = {
    .PackageListGuid = &DEBUG1_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"Debug1",
    .Commands = DEBUG1_COMMANDS,
    .Strings = DEBUG1_STRINGS,
    .Aliases = DEBUG1_ALIASES,
    .HiiHandle = &gDebug1HiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = &BCFG_COMMAND_LIBRARY,
    .HelpArchives = DEBUG1_HELP_ARCHIVES,
};
