#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/break_request.h"
#include "shell/lib/command_help.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC HELP_OPTIONS[] = {{u"-usage", ARG_FLAG},
                                     {u"-section", ARG_ALL_VALUES},
                                     {u"-verbose", ARG_FLAG},
                                     {u"-v", ARG_FLAG},
                                     {nullptr, ARG_FLAG}};

// Every command name, registered or dynamic, in collation order. The names
// belong to the registry and to the dynamic-command protocols; the array is
// the caller's.
class NAME_LIST {
 public:
  NAME_LIST() = default;
  NAME_LIST(const NAME_LIST&) = delete;
  NAME_LIST& operator=(const NAME_LIST&) = delete;

  [[nodiscard]] bool Collect() {
    const LIST_ENTRY* Commands = GetCommandList();
    UINTN Registered = 0;
    for (const LIST_ENTRY* Link = Commands->ForwardLink; Link != Commands; Link = Link->ForwardLink) ++Registered;
    UINTN HandleCount = 0;
    EFI_HANDLE* Handles = nullptr;
    if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, nullptr, &HandleCount,
                                          &Handles))) {
      HandleCount = 0;
      Handles = nullptr;
    }
    POOL_PTR<EFI_HANDLE> HandleOwner(Handles);
    Names_ = AllocateArray<const CHAR16*>(Registered + HandleCount + 1);
    if (Names_.Get() == nullptr) return false;
    for (const LIST_ENTRY* Link = Commands->ForwardLink; Link != Commands; Link = Link->ForwardLink) {
      Insert(BASE_CR(const_cast<LIST_ENTRY*>(Link), SHELL_COMMAND_ENTRY, Link)->CommandName);
    }
    for (UINTN I = 0; I < HandleCount; ++I) {
      VOID* Interface = nullptr;
      if (EFI_ERROR(gBS->HandleProtocol(Handles[I], &EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::GUID, &Interface))) continue;
      const auto* Dynamic = static_cast<const EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL*>(Interface);
      if (Dynamic->CommandName != nullptr) Insert(Dynamic->CommandName);
    }
    return true;
  }
  UINTN Count() const { return Count_; }
  const CHAR16* operator[](UINTN Index) const { return Names_.Get()[Index]; }

 private:
  // Before the first name that collates greater: equal names keep their order.
  void Insert(const CHAR16* Name) {
    const CHAR16** Names = Names_.Get();
    UINTN Place = Count_;
    for (UINTN I = 0; I < Count_; ++I) {
      if (CompareNames(Names[I], Name) > 0) {
        Place = I;
        break;
      }
    }
    for (UINTN I = Count_; I > Place; --I) Names[I] = Names[I - 1];
    Names[Place] = Name;
    ++Count_;
  }

  POOL_PTR<const CHAR16*> Names_;
  UINTN Count_ = 0;
};

BOOLEAN MatchesPattern(const CHAR16* Name, const CHAR16* Pattern) {
  return gUnicodeCollation->MetaiMatch(gUnicodeCollation, Name, Pattern);
}

// Whether Topic is an alias whose command (its first word) is Name.
BOOLEAN IsAliasOf(const CHAR16* Topic, const CHAR16* Name) {
  const CHAR16* Command = gEfiShellProtocol->GetAlias(Topic, nullptr);
  if (Command == nullptr) return FALSE;
  UINTN Length = 0;
  while (Command[Length] != 0 && Command[Length] != u' ') ++Length;
  POOL_PTR<CHAR16> Word(StrnDup(Command, Length));
  return Word.Get() != nullptr && NamesEqual(Word.Get(), Name);
}

void ReportHelpFailure(EFI_STATUS Status, const CHAR16* Name) {
  (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, Status == EFI_NOT_FOUND ? STR_L3_NO_HELP : STR_L3_BAD_HELP,
                       Name);
}

}  // namespace

SHELL_STATUS CommandHelp(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  CHAR16* Problem = nullptr;
  // "-?" is the way into help, not out of it: handled here instead of by the
  // common start.
  const EFI_STATUS ParseStatus = ParseArguments(HELP_OPTIONS, &Package, &Problem, FALSE);
  POOL_PTR<CHAR16> ProblemOwner(Problem);
  if (ParseStatus == EFI_VOLUME_CORRUPTED && Problem != nullptr) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_UNKNOWN_FLAG, u"help", Problem);
    return SHELL_INVALID_PARAMETER;
  }
  if (ParseStatus == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
  if (EFI_ERROR(ParseStatus)) return SHELL_SUCCESS;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  const BOOLEAN Verbose = GetFlag(Package, u"-verbose") || GetFlag(Package, u"-v");
  const BOOLEAN Usage = GetFlag(Package, u"-usage");
  const BOOLEAN HasSection = GetFlag(Package, u"-section");
  if (Usage && HasSection && Verbose) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_PARAMETERS_CONFLICT, u"help");
    return SHELL_INVALID_PARAMETER;
  }
  if (GetPositionalCount(Package) > 2) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"help");
    return SHELL_INVALID_PARAMETER;
  }
  const CHAR16* Topic = GetPositional(Package, 1);
  if (Topic == nullptr) Topic = GetFlag(Package, u"-?") ? u"help" : u"*";
  const CHAR16* Sections = u"NAME,SYNOPSIS,OPTIONS,DESCRIPTION,EXAMPLES";
  if (HasSection) {
    Sections = GetValue(Package, u"-section");
  } else if (Usage) {
    Sections = u"NAME,SYNOPSIS";
  } else if (Verbose) {
    Sections = nullptr;
  }
  const BOOLEAN Listing = StrCmp(Topic, u"*") == 0;
  // The overview names each command with its one-line summary.
  if (Listing && !HasSection && !Usage && !Verbose) Sections = u"NAME";

  if (StrAsciiICmp(Topic, u"special") == 0) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_SPECIAL_HEADER);
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_SPECIAL_TABLE);
    return SHELL_SUCCESS;
  }

  NAME_LIST Names;
  if (!Names.Collect()) return SHELL_OUT_OF_RESOURCES;
  BOOLEAN Found = FALSE;
  for (UINTN I = 0; I < Names.Count(); ++I) {
    if (IsBreakRequested()) return SHELL_ABORTED;
    const CHAR16* Name = Names[I];
    if (!MatchesPattern(Name, Topic) && !IsAliasOf(Topic, Name)) continue;
    Found = TRUE;
    const EFI_STATUS Status = PrintCommandHelp(Name, Sections, Listing);
    if (EFI_ERROR(Status)) ReportHelpFailure(Status, Name);
  }
  if (!Found) {
    const EFI_STATUS Status = PrintCommandHelp(Topic, Sections, FALSE);
    if (EFI_ERROR(Status)) {
      ReportHelpFailure(Status, Topic);
      return SHELL_NOT_FOUND;
    }
  }
  if (Listing) (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_HELP_USAGE);
  return SHELL_SUCCESS;
}
