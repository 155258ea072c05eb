#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC ALIAS_OPTIONS[] = {{u"-v", ARG_FLAG}, {u"-d", ARG_VALUE}, {nullptr, ARG_FLAG}};

SHELL_STATUS ReportTooMany() {
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"alias");
  return SHELL_INVALID_PARAMETER;
}

SHELL_STATUS ReportTooFew() {
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_FEW, u"alias");
  return SHELL_INVALID_PARAMETER;
}

SHELL_STATUS ReportSetFailure(EFI_STATUS Status, const CHAR16* Text) {
  if (Status == EFI_ACCESS_DENIED) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_ACCESS_DENIED, u"alias");
    return SHELL_ACCESS_DENIED;
  }
  if (Status == EFI_NOT_FOUND) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_DOES_NOT_EXIST, u"alias", Text);
    return SHELL_NOT_FOUND;
  }
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_STATUS, u"alias", Status);
  return SHELL_DEVICE_ERROR;
}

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
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_INVALID_ARGUMENT, u"alias", Name);
    return SHELL_INVALID_PARAMETER;
  }
  const CHAR16 Mark = Volatile && !IsOnBuiltInAliasList(Name) ? u'*' : u' ';
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_ALIAS_LINE, static_cast<UINT32>(Mark), Name, Command);
  return SHELL_SUCCESS;
}

SHELL_STATUS ListAliases() {
  const CHAR16* Names = gEfiShellProtocol->GetAlias(nullptr, nullptr);
  if (Names == nullptr) return SHELL_SUCCESS;
  POOL_PTR<CHAR16> Copy(StrDup(Names));
  if (Copy.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  CHAR16* Name = Copy.Get();
  while (*Name != 0) {
    CHAR16* End = Name;
    while (*End != 0 && *End != u';') ++End;
    const BOOLEAN Last = *End == 0;
    *End = 0;
    if (*Name != 0) (void)ShowAlias(Name);
    if (Last) break;
    Name = End + 1;
  }
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS CommandAlias(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"alias", ALIAS_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  const UINTN Count = GetPositionalCount(Package);
  const CHAR16* Name = GetPositional(Package, 1);
  POOL_PTR<CHAR16> Command;
  if (const CHAR16* Text = GetPositional(Package, 2)) {
    const UINTN Length = StrLen(Text);
    const BOOLEAN Quoted = Length >= 2 && Text[0] == u'"' && Text[Length - 1] == u'"';
    Command.Reset(Quoted ? StrnDup(Text + 1, Length - 2) : StrDup(Text));
    if (Command.Get() == nullptr) return SHELL_OUT_OF_RESOURCES;
  }

  const BOOLEAN Volatile = GetFlag(Package, u"-v");
  if (GetFlag(Package, u"-d")) {
    const CHAR16* Doomed = GetValue(Package, u"-d");
    if (Volatile || Count > 1) return ReportTooMany();
    if (Doomed == nullptr) return ReportTooFew();
    return SetOneAlias(Doomed, nullptr, TRUE, FALSE);
  }
  if (Volatile) {
    if (Count < 3) return ReportTooFew();
    if (Count > 3) return ReportTooMany();
    return SetOneAlias(Command.Get(), Name, FALSE, TRUE);
  }
  if (Count > 3) return ReportTooMany();
  if (Count == 3) return SetOneAlias(Command.Get(), Name, FALSE, FALSE);
  if (Count == 2) return ShowAlias(Name);
  return ListAliases();
}
