/*
 * Ties the acpiview command, its messages and its help archive into one definition for the shell's
 * library code. Prepare leads to RegisterParsers, which fills the parser registry the viewer
 * depends on. Two separate handles are kept, one for the command's own strings and one for its
 * help.
 */
#include "shell/commands/acpiview/acpiview_library.h"

#include "shell/commands/acpiview/acpiview_commands.h"
#include "shell/commands/acpiview/acpiview_group.h"
#include "shell/commands/acpiview/parser_registry.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/lib/print.h"

constinit EFI_HII_HANDLE gAcpiViewHiiHandle = nullptr;

namespace {

constinit EFI_HII_HANDLE gHelpHiiHandle = nullptr;

constexpr EFI_GUID ACPIVIEW_PACKAGE_LIST_GUID = {
    0x7e550a01, 0x5a1c, 0x4d3e, {0x9b, 0x62, 0x54, 0x45, 0x53, 0x4c, 0x41, 0x56}};

const CHAR16* ManFileName() { return u"ShellCommand"; }

// The table parsers come first: without them the viewer has nothing to run.
EFI_STATUS RegisterParsers() {
  // Emptying the registry first lets a repeated call start afresh instead of adding the parsers to
  // those already there.
  ClearTableParsers();
  const EFI_STATUS Status = RegisterTableParsers();
  // The failure is both shown and returned, so the caller of Prepare can act on it.
  if (EFI_ERROR(Status)) (void)PrintAt(-1, -1, u"acpiview: Error failed to register parser.\n");
  return Status;
}

constexpr const SHELL_COMMAND_DEFINITION* ACPIVIEW_COMMANDS[] = {&ACPIVIEW_COMMAND};

constexpr const HELP_ARCHIVE* ACPIVIEW_HELP_ARCHIVES[] = {&ACPIVIEW_HELP_PAGES};

}  // namespace

constinit const SHELL_COMMAND_LIBRARY ACPIVIEW_COMMAND_LIBRARY = {
    .PackageListGuid = &ACPIVIEW_PACKAGE_LIST_GUID,
    .ManFileName = ManFileName,
    .ProfileName = u"acpiview",
    .Commands = ACPIVIEW_COMMANDS,
    .Strings = ACPIVIEW_STRINGS,
    .Aliases = {},
    .HiiHandle = &gAcpiViewHiiHandle,
    .HelpHiiHandle = &gHelpHiiHandle,
    .AskedFor = nullptr,
    .Prepare = RegisterParsers,
    .HelpArchives = ACPIVIEW_HELP_ARCHIVES,
};
