/*
 * Prints help pages for the commands whose names match a topic. CommandHelp first settles the
 * topic and the sections to show, then has NAME_LIST gather and sort the command names, and walks
 * them, printing a page for a name that matches as a pattern or is what an alias stands for. A
 * topic that matches none gets one direct try at PrintCommandHelp. NAME_LIST must be filled by
 * Collect before it is read, and borrows the names it holds.
 */
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/break_request.h"
#include "shell/lib/command_help.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

constexpr ARG_SPEC HELP_OPTIONS[] = {{u"-usage", ARG_FLAG},
                                     {u"-section", ARG_ALL_VALUES},
                                     {u"-verbose", ARG_FLAG},
                                     {u"-v", ARG_FLAG},
                                     {nullptr, ARG_FLAG}};

// The three ways of choosing sections exclude one another only all together.
SHELL_STATUS CheckSectionChoice(const ARG_PACKAGE_PTR& Args) {
  const BOOLEAN Verbose = Args.Flag(u"-verbose") || Args.Flag(u"-v");
  // Any two of the choices together pass; CommandHelp then lets -section win over -usage, and
  // -usage over verbose.
  if (!Args.Flag(u"-usage") || !Args.Flag(u"-section") || !Verbose) return SHELL_SUCCESS;
  PrintLevel3(STR_L3_PARAMETERS_CONFLICT, u"help");
  return SHELL_INVALID_PARAMETER;
}

// "-?" is the way into help, not out of it.
constexpr COMMAND_SHAPE HELP_SHAPE = {.Name = u"help",
                                      .Options = HELP_OPTIONS,
                                      .MaxArguments = 1,
                                      .KeepsHelpFlag = TRUE,
                                      .CheckFirst = CheckSectionChoice};

constexpr HII_STRING STR_NO_HELP = {24, "No help could be found for command '%B%s%N'.\r\n"};
constexpr HII_STRING STR_BAD_HELP = {25, "The help data for command '%B%s%N' was incorrect format.\r\n"};
constexpr HII_STRING STR_SPECIAL_HEADER = {26,
                                           "Character    Description\r\n"
                                           "---------    ---------------------------------------------- \r\n"};
constexpr HII_STRING STR_SPECIAL_TABLE = {
    27,
    "<newline>    Ends a command line.\r\n"
    "<space>      Ends an argument, if it is not in a quotation.\r\n"
    "#            Starts a comment.\r\n"
    ">            Used for output redirection.\r\n"
    "<            Used for input redirection.\r\n"
    "|            Used for pipe command support.\r\n"
    "^%            Used to delimit a variable or an argument.\r\n"
    "\"            Used to delimit a quotation.\r\n"
    "^            Prevents the next character from being interpreted as having\r\n"
    "             special meaning. Can be used inside quoted strings.\r\n"
    "*, ?, [, ]   Wildcards to specify multiple similar file names.\r\n"};
constexpr HII_STRING STR_HELP_USAGE = {
    28,
    "%N\r\nHelp usage:help [%Hcmd%N|%Hpattern%N|%Hspecial%N] [%H-usage%N] [%H-verbose%N] [%H-section name%N]"
    "[%H-b%N]\r\n"};
constexpr HII_STRING HELP_STRINGS[] = {STR_NO_HELP, STR_BAD_HELP, STR_SPECIAL_HEADER, STR_SPECIAL_TABLE,
                                       STR_HELP_USAGE};

// Every command name, registered or dynamic, in collation order. The names
// belong to the registry and to the dynamic-command protocols; the array is
// the caller's.
class NAME_LIST {
 public:
  NAME_LIST() = default;
  NAME_LIST(const NAME_LIST&) = delete;
  NAME_LIST& operator=(const NAME_LIST&) = delete;

  // Counts first and fills second, so the array is allocated once at its greatest possible size.
  // Returns false only when that allocation fails.
  [[nodiscard]] bool Collect() {
    const LIST_ENTRY* Commands = GetCommandList();
    UINTN Registered = 0;
    for (const LIST_ENTRY* Link = Commands->ForwardLink; Link != Commands; Link = Link->ForwardLink) ++Registered;
    // No dynamic command is no failure.
    STATUS_OR<HANDLE_BUFFER> Found = LocateHandlesWith<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL>();
    const HANDLE_BUFFER Handles = Found.IsError() ? HANDLE_BUFFER() : Found.TakeValue();
    // The extra element keeps the size above zero when there are no commands at all.
    Names_ = AllocateArray<const CHAR16*>(Registered + Handles.Count() + 1);
    if (Names_.Get() == nullptr) return false;
    for (const LIST_ENTRY* Link = Commands->ForwardLink; Link != Commands; Link = Link->ForwardLink) {
      Insert(BASE_CR(const_cast<LIST_ENTRY*>(Link), SHELL_COMMAND_ENTRY, Link)->CommandName);
    }
    for (EFI_HANDLE Handle : Handles) {
      STATUS_OR<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL*> Dynamic =
          HandleProtocolOf<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL>(Handle);
      // A handle whose protocol cannot be fetched, or that has no name, is left out; Count_ then
      // stays further below the allocated size.
      if (!Dynamic.IsError() && Dynamic.Value()->CommandName != nullptr) Insert(Dynamic.Value()->CommandName);
    }
    return true;
  }
  UINTN Count() const { return Count_; }
  // No range check: Index must be below Count().
  const CHAR16* operator[](UINTN Index) const { return Names_.Get()[Index]; }

 private:
  // Before the first name that collates greater: equal names keep their order.
  void Insert(const CHAR16* Name) {
    const CHAR16** Names = Names_.Get();
    // Without a greater name the new one goes at the end. With cls and help in place, echo stops
    // at help and gets Place 1.
    UINTN Place = Count_;
    for (UINTN I = 0; I < Count_; ++I) {
      if (CompareNames(Names[I], Name) > 0) {
        Place = I;
        break;
      }
    }
    // Runs from the end down so that no name is overwritten before it is moved. Collect has sized
    // the array for every insertion, so there is room for the one extra element.
    for (UINTN I = Count_; I > Place; --I) Names[I] = Names[I - 1];
    Names[Place] = Name;
    ++Count_;
  }

  POOL_PTR<const CHAR16*> Names_;
  UINTN Count_ = 0;
};

BOOLEAN MatchesPattern(const CHAR16* Name, const CHAR16* Pattern) {
  // The name is the text and the topic the pattern; the order matters because wildcards are read
  // only in the last argument. The comparison ignores case.
  return gUnicodeCollation->MetaiMatch(gUnicodeCollation, Name, Pattern);
}

// Whether Topic is an alias whose command (its first word) is Name.
BOOLEAN IsAliasOf(const CHAR16* Topic, const CHAR16* Name) {
  const CHAR16* Command = gEfiShellProtocol->GetAlias(Topic, nullptr);
  if (Command == nullptr) return FALSE;
  // The command text may carry arguments: for "ls -a" Length stops at 2 and the word compared is
  // ls.
  UINTN Length = 0;
  while (Command[Length] != 0 && Command[Length] != u' ') ++Length;
  POOL_PTR<CHAR16> Word(StrnDup(Command, Length));
  // A failed copy counts as no match.
  return Word.Get() != nullptr && NamesEqual(Word.Get(), Name);
}

void ReportHelpFailure(EFI_STATUS Status, const CHAR16* Name) {
  PrintLevel3(Status == EFI_NOT_FOUND ? STR_NO_HELP : STR_BAD_HELP, Name);
}

SHELL_STATUS CommandHelp(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, HELP_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const BOOLEAN Verbose = Args.Flag(u"-verbose") || Args.Flag(u"-v");
  const BOOLEAN Usage = Args.Flag(u"-usage");
  const BOOLEAN HasSection = Args.Flag(u"-section");
  const CHAR16* Topic = Args.Positional(1);
  // A bare help lists everything, while help -? shows the page of help itself.
  if (Topic == nullptr) Topic = Args.Flag(u"-?") ? u"help" : u"*";
  const CHAR16* Sections = u"NAME,SYNOPSIS,OPTIONS,DESCRIPTION,EXAMPLES";
  if (HasSection) {
    Sections = Args.Value(u"-section");
  } else if (Usage) {
    Sections = u"NAME,SYNOPSIS";
  } else if (Verbose) {
    // Null asks for every section, as against the default above, which leaves out RETURNVALUES.
    Sections = nullptr;
  }
  // A typed * is a listing too, since only the topic text is compared.
  const BOOLEAN Listing = StrCmp(Topic, u"*") == 0;
  // The overview names each command with its one-line summary.
  if (Listing && !HasSection && !Usage && !Verbose) Sections = u"NAME";

  // Handled before the names are collected, so special is never looked up as a command or an
  // alias.
  if (StrAsciiICmp(Topic, u"special") == 0) {
    PrintLevel3(STR_SPECIAL_HEADER);
    PrintLevel3(STR_SPECIAL_TABLE);
    return SHELL_SUCCESS;
  }

  NAME_LIST Names;
  if (!Names.Collect()) return SHELL_OUT_OF_RESOURCES;
  BOOLEAN Found = FALSE;
  for (UINTN I = 0; I < Names.Count(); ++I) {
    // Checked for each name so that a long listing can be stopped between pages.
    if (IsBreakRequested()) return SHELL_ABORTED;
    const CHAR16* Name = Names[I];
    // The pattern test comes first, so the alias is looked up only for names it rejects. If ll
    // stands for ls -a, topic ll is found here under the name ls.
    if (!MatchesPattern(Name, Topic) && !IsAliasOf(Topic, Name)) continue;
    // Set before printing, so a matching command whose page fails to print is reported, yet help
    // still ends with success and without the second try below.
    Found = TRUE;
    const EFI_STATUS Status = PrintCommandHelp(Name, Sections, Listing);
    if (EFI_ERROR(Status)) ReportHelpFailure(Status, Name);
  }
  if (!Found) {
    // A last try with the topic as typed, for help that is not tied to a collected name. Listing
    // is passed as FALSE here, and only a failure of this try gives SHELL_NOT_FOUND.
    const EFI_STATUS Status = PrintCommandHelp(Topic, Sections, FALSE);
    if (EFI_ERROR(Status)) {
      ReportHelpFailure(Status, Topic);
      return SHELL_NOT_FOUND;
    }
  }
  // Closes the overview of all commands with help's own usage.
  if (Listing) PrintLevel3(STR_HELP_USAGE);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE HELP_HELP = {32,
                                  ".TH help 0 \"Displays help information from the UEFI Shell.\"\r\n"
                                  ".SH NAME\r\n"
                                  "Displays the help pages of the shell's commands.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "help [cmd|pattern|special] [-usage] [-verbose] [-section name] [-b]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  -usage    - Shows only the NAME and SYNOPSIS sections.\r\n"
                                  "  -section  - Shows the named sections (NAME, SYNOPSIS, OPTIONS,\r\n"
                                  "              DESCRIPTION, EXAMPLES, RETURNVALUES).\r\n"
                                  "  -verbose  - Shows every section; -v does the same.\r\n"
                                  "  -b        - Pauses after each screen of output.\r\n"
                                  "  cmd       - The command whose page is shown.\r\n"
                                  "  pattern   - A wildcard pattern: every command it matches is shown.\r\n"
                                  "  special   - Lists the characters with a special meaning on a command line.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "Without an argument, help lists every command with a one-line summary.\r\n"
                                  "With a command name, an alias or a pattern it prints the page of each\r\n"
                                  "command that matches, in alphabetical order.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> help\r\n"
                                  "  Shell> help ls -usage\r\n"
                                  "  Shell> help l*\r\n"
                                  "  Shell> help special\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            Help was printed.\r\n"
                                  "  SHELL_INVALID_PARAMETER  The options were not valid.\r\n"
                                  "  SHELL_NOT_FOUND          No page was found for the topic.\r\n"};

}  // namespace

// constinit makes the build fail if this entry would need run-time initialisation, so it is ready
// before any code runs.
constinit const SHELL_COMMAND_DEFINITION HELP_COMMAND = {u"help", CommandHelp, 3, TRUE, HELP_HELP, HELP_STRINGS};
