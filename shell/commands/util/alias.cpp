/*
 * Implements the alias command on top of the shell protocol's SetAlias and GetAlias. CommandAlias
 * checks the command line, strips quotes from the command text and picks one action: delete,
 * define, show one or list. Both changing paths go through SetOneAlias, which turns an EFI error
 * into a message and a shell status; both showing paths use ShowAlias. The aliases themselves live
 * behind the protocol, so nothing is kept here between runs.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"

namespace {

constexpr ARG_SPEC ALIAS_OPTIONS[] = {{u"-v", ARG_FLAG}, {u"-d", ARG_VALUE}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE ALIAS_SHAPE = {.Name = u"alias", .Options = ALIAS_OPTIONS, .MaxArguments = 2};

constexpr HII_STRING STR_ALIAS_LINE = {29, "%1c %10s:%s\r\n"};
constexpr HII_STRING ALIAS_STRINGS[] = {STR_ALIAS_LINE};

SHELL_STATUS ReportSetFailure(EFI_STATUS Status, const CHAR16* Text) {
  if (Status == EFI_ACCESS_DENIED) {
    PrintLevel3(STR_L3_ACCESS_DENIED, u"alias");
    return SHELL_ACCESS_DENIED;
  }
  if (Status == EFI_NOT_FOUND) {
    PrintLevel3(STR_L3_DOES_NOT_EXIST, u"alias", Text);
    return SHELL_NOT_FOUND;
  }
  PrintLevel3(STR_L3_STATUS, u"alias", Status);
  return SHELL_DEVICE_ERROR;
}

// A null Alias asks the protocol to delete, and Command then holds the alias name; otherwise
// Command is the text the alias stands for. With Replace FALSE an existing alias yields
// EFI_ACCESS_DENIED, reported as such.
SHELL_STATUS SetOneAlias(const CHAR16* Command, const CHAR16* Alias, BOOLEAN Replace, BOOLEAN Volatile) {
  const EFI_STATUS Status = gEfiShellProtocol->SetAlias(Command, Alias, Replace, Volatile);
  return EFI_ERROR(Status) ? ReportSetFailure(Status, Command) : SHELL_SUCCESS;
}

// A volatile alias the user made is starred; the built-in ones are volatile
// too but belong to the shell.
SHELL_STATUS ShowAlias(const CHAR16* Name) {
  BOOLEAN Volatile = FALSE;
  const CHAR16* Command = gEfiShellProtocol->GetAlias(Name, &Volatile);
  if (Command == nullptr) {
    PrintLevel3(STR_L3_INVALID_ARGUMENT, u"alias", Name);
    return SHELL_INVALID_PARAMETER;
  }
  const CHAR16 Mark = Volatile && !IsOnBuiltInAliasList(Name) ? u'*' : u' ';
  PrintLevel3(STR_ALIAS_LINE, static_cast<UINT32>(Mark), Name, Command);
  return SHELL_SUCCESS;
}

SHELL_STATUS ListAliases() {
  const CHAR16* Names = gEfiShellProtocol->GetAlias(nullptr, nullptr);
  if (Names == nullptr) return SHELL_SUCCESS;
  // The list is one string with the names split by semicolons. It belongs to the shell, so the
  // loop cuts up a copy by writing terminators into it.
  POOL_PTR<CHAR16> Copy(StrDup(Names));
  if (Copy.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  CHAR16* Name = Copy.Get();
  while (*Name != 0) {
    CHAR16* End = Name;
    while (*End != 0 && *End != u';') ++End;
    // Must be read before the terminator overwrites the separator. For "ll;md" the first pass ends
    // on the semicolon and moves on to md; the second ends on the string's own NUL and stops.
    const BOOLEAN Last = *End == 0;
    *End = 0;
    // An empty entry is skipped, and a name that fails to show does not end the listing.
    if (*Name != 0) (void)ShowAlias(Name);
    if (Last) break;
    Name = End + 1;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS CommandAlias(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, ALIAS_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const UINTN Count = Args.ArgumentCount();
  const CHAR16* Name = Args.Positional(1);
  POOL_PTR<CHAR16> Command;
  if (const CHAR16* Text = Args.Positional(2)) {
    const UINTN Length = StrLen(Text);
    // The length test keeps a lone quote mark from counting as both ends. "ls -a" with its quotes
    // has 7 characters, so 5 are copied from the second one on.
    const BOOLEAN Quoted = Length >= 2 && Text[0] == u'"' && Text[Length - 1] == u'"';
    Command.Reset(Quoted ? StrnDup(Text + 1, Length - 2) : StrDup(Text));
    if (Command.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  }

  const BOOLEAN Volatile = Args.Flag(u"-v");
  if (Args.Flag(u"-d")) {
    const CHAR16* Doomed = Args.Value(u"-d");
    // -d takes the alias name as its own value, so a positional argument left over is one too
    // many, as is -v.
    if (Volatile || Count > 0) return ReportTooManyArguments(LEVEL3_GROUP, u"alias");
    if (Doomed == nullptr) return ReportTooFewArguments(LEVEL3_GROUP, u"alias");
    return SetOneAlias(Doomed, nullptr, TRUE, FALSE);
  }
  if (Volatile) {
    if (Count < 2) return ReportTooFewArguments(LEVEL3_GROUP, u"alias");
    return SetOneAlias(Command.Get(), Name, FALSE, TRUE);
  }
  // Without -v the new alias is stored as non-volatile.
  if (Count == 2) return SetOneAlias(Command.Get(), Name, FALSE, FALSE);
  if (Count == 1) return ShowAlias(Name);
  return ListAliases();
}

constexpr HELP_PAGE ALIAS_HELP = {
    33,
    ".TH alias 0 \"Handles aliases in the Shell.\"\r\n"
    ".SH NAME\r\n"
    "Displays, creates or deletes aliases of the shell.\r\n"
    ".SH SYNOPSIS\r\n"
    "alias [-d|-v] [alias-name] [command-name]\r\n"
    ".SH OPTIONS\r\n"
    "  -d            - Deletes the alias alias-name.\r\n"
    "  -v            - Makes the new alias volatile: it is lost at the next boot.\r\n"
    "  alias-name    - The name of the alias.\r\n"
    "  command-name  - The command text the alias stands for; quote it when it\r\n"
    "                  holds blanks.\r\n"
    ".SH DESCRIPTION\r\n"
    "Without arguments, alias lists every alias; a volatile alias that the user\r\n"
    "defined is marked with \"*\". With one name it shows that alias. With a\r\n"
    "name and a command text it defines a new alias, which is kept across boots\r\n"
    "unless -v is given. An existing alias is not replaced: delete it first.\r\n"
    "The shell's built-in aliases cannot be changed.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> alias\r\n"
    "  Shell> alias -v ll \"ls -a\"\r\n"
    "  Shell> alias -d ll\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The aliases were shown or changed.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid, or the alias is unknown.\r\n"
    "  SHELL_ACCESS_DENIED      The alias may not be changed.\r\n"
    "  SHELL_NOT_FOUND          The alias to delete does not exist.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION ALIAS_COMMAND = {u"alias", CommandAlias, 3, TRUE, ALIAS_HELP, ALIAS_STRINGS};
