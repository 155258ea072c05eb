/*
 * Shows, sets or deletes shell environment variables through the shell protocol's GetEnv and
 * SetEnv. CommandSet chooses the action from what was typed: -d deletes, no name at all lists
 * every variable, a name alone shows its value, and a name with a value stores it. Listing and
 * showing both print through ShowVariable, so their lines look the same. Nothing is kept between
 * runs: the shell holds the variables and is asked for them each time.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/commands/files/shell_status_of.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_SET_LINE = {35, "%V%8s %N= %H%s%N\r\n"};
constexpr HII_STRING STR_SET_NOT_DEFINED = {36, "%H%s%N: Environment Variable '%H%s%N' not defined.\r\n"};
constexpr HII_STRING STR_SET_CANNOT_DELETE = {37, "%H%s%N: Environment Variable '%H%s%N' could not be deleted.\r\n"};
constexpr HII_STRING STR_SET_CANNOT_SET = {38, "%H%s%N: Unable to set %H%s%N\r\n"};
constexpr HII_STRING SET_STRINGS[] = {STR_SET_LINE, STR_SET_NOT_DEFINED, STR_SET_CANNOT_DELETE, STR_SET_CANNOT_SET};

// -d carries the variable's name as its own value, so a name to delete is not a positional
// argument. -v is a plain switch.
constexpr ARG_SPEC SET_OPTIONS[] = {{u"-d", ARG_VALUE}, {u"-v", ARG_FLAG}, {nullptr, ARG_FLAG}};
// The two arguments allowed are the name and its new value.
constexpr COMMAND_SHAPE SET_SHAPE = {.Name = u"set", .Options = SET_OPTIONS, .MaxArguments = 2};

void ShowVariable(const CHAR16* Name, const CHAR16* Value) { PrintLevel2(STR_SET_LINE, Name, Value); }

void ListVariables() {
  // The names come as one block of terminated strings ending with an empty
  // one; it stays valid until the next prompt, but each GetEnv below may
  // rebuild the shell's mirror, so walk a copy.
  const CHAR16* Names = gEfiShellProtocol->GetEnv(nullptr);
  // A null block means there is nothing to walk, so the listing ends without printing a line.
  if (Names == nullptr) return;
  // Size ends as the index of the closing empty string. For the names "ab" and "c" it goes 0, 3,
  // 5, where the second terminator in a row stops the loop.
  UINTN Size = 0;
  while (Names[Size] != 0) Size += StrLen(Names + Size) + 1;
  // The extra character copies the closing terminator too; the loop below stops on it and would
  // run past the copy without it. In the example above, 6 characters are copied.
  POOL_PTR<CHAR16> Copy(static_cast<CHAR16*>(AllocateCopyPool(Names, (Size + 1) * sizeof(CHAR16))));
  if (Copy.Get() == nullptr) return;
  for (const CHAR16* Name = Copy.Get(); *Name != 0; Name += StrLen(Name) + 1) {
    const CHAR16* Value = gEfiShellProtocol->GetEnv(Name);
    // A name from the copy may have no value by the time it is asked for; the null is replaced so
    // that it never reaches the %s of the format.
    ShowVariable(Name, Value == nullptr ? u"" : Value);
  }
}

SHELL_STATUS CommandSet(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, SET_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // The count includes position 0, so a lone name makes it 2. That is why the test below compares
  // with 1.
  const UINTN Count = Args.PositionalCount();
  const BOOLEAN Delete = Args.Flag(u"-d");
  const BOOLEAN Volatile = Args.Flag(u"-v");
  // A name beside -d is one too many.
  if (Delete && Count > 1) return ReportTooManyArguments(LEVEL2_GROUP, u"set");
  if (Delete) {
    const CHAR16* Name = Args.Value(u"-d");
    // -d can be present with no value behind it: Flag is then true while Value is null, so the two
    // are tested separately.
    if (Name == nullptr) {
      PrintLevel2(STR_L2_MISSING_VALUE, u"set", u"-d");
      return SHELL_INVALID_PARAMETER;
    }
    // Deleting goes through the same SetEnv call as storing and takes -v along. A failure here is
    // reported as SHELL_DEVICE_ERROR whatever the status was, while a failed store passes its own
    // status on.
    if (EFI_ERROR(gEfiShellProtocol->SetEnv(Name, u"", Volatile))) {
      PrintLevel2(STR_SET_CANNOT_DELETE, u"set", Name);
      return SHELL_DEVICE_ERROR;
    }
    return SHELL_SUCCESS;
  }
  const CHAR16* Name = Args.Positional(1);
  if (Name == nullptr) {
    ListVariables();
    return SHELL_SUCCESS;
  }
  // The value is looked at only once a name is known, and its presence alone separates storing
  // from showing.
  if (const CHAR16* Value = Args.Positional(2)) {
    const EFI_STATUS Status = gEfiShellProtocol->SetEnv(Name, Value, Volatile);
    if (EFI_ERROR(Status)) {
      PrintLevel2(STR_SET_CANNOT_SET, u"set", Name);
      // The firmware status keeps its number and loses only its error bit, so a script can tell
      // one failed store from another.
      return ShellStatusOf(Status);
    }
    return SHELL_SUCCESS;
  }
  const CHAR16* Value = gEfiShellProtocol->GetEnv(Name);
  // A name that is not defined gets a message, and the command still ends with SHELL_SUCCESS.
  if (Value == nullptr) {
    PrintLevel2(STR_SET_NOT_DEFINED, u"set", Name);
  } else {
    ShowVariable(Name, Value);
  }
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE SET_HELP = {144,
                                 ".TH set 0 \"Displays or modifies UEFI Shell environment variables.\"\r\n"
                                 ".SH NAME\r\n"
                                 "Shows, creates, changes or deletes environment variables.\r\n"
                                 ".SH SYNOPSIS\r\n"
                                 "set [-v] [sname [value]]\r\n"
                                 "set -d sname\r\n"
                                 ".SH OPTIONS\r\n"
                                 "  -d     - Deletes the variable sname.\r\n"
                                 "  -v     - The variable is volatile: it is lost at the next boot.\r\n"
                                 "  sname  - The name of the variable.\r\n"
                                 "  value  - Its new value.\r\n"
                                 ".SH DESCRIPTION\r\n"
                                 "Without arguments set lists every variable. With a name it shows that\r\n"
                                 "variable; with a name and a value it sets it. Variables are kept across\r\n"
                                 "boots unless -v is given. Names are case-sensitive. Its result does not\r\n"
                                 "change lasterror.\r\n"
                                 ".SH EXAMPLES\r\n"
                                 "  Shell> set\r\n"
                                 "  Shell> set -v tmp fs0:\\work\r\n"
                                 "  Shell> set -d tmp\r\n"
                                 ".SH RETURNVALUES\r\n"
                                 "  SHELL_SUCCESS            The variables were shown or changed.\r\n"
                                 "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
                                 "  SHELL_DEVICE_ERROR       The variable could not be deleted.\r\n"};

}  // namespace

// set is how scripts keep values; it must not disturb their last error.
constinit const SHELL_COMMAND_DEFINITION SET_COMMAND = {u"set", CommandSet, 2, FALSE, SET_HELP, SET_STRINGS};
