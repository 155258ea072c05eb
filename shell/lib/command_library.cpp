#include "shell/lib/command_library.h"

#include "platform/compression/decompress.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "shell/lib/hii_text.h"

namespace {

void InsertByNumber(HII_STRING* Rows, UINTN* Count, const HII_STRING& Row) {
  UINTN Place = *Count;
  while (Place > 0 && Rows[Place - 1].Id > Row.Id) {
    Rows[Place] = Rows[Place - 1];
    --Place;
  }
  Rows[Place] = Row;
  ++*Count;
}

// The rows from number 2 up to the last one, a blank text in every gap: U-Boot
// refuses a string package that skips numbers, and a library's messages and
// help pages share one numbering, so each of its two packages has the
// other's numbers as gaps. Sorted holds Count rows in ascending order; the
// table's rows are pool memory the caller frees.
EFI_STATUS WithoutGaps(const HII_STRING* Sorted, UINTN Count, HII_STRING_TABLE* Table) {
  constexpr EFI_STRING_ID FIRST = 2;
  const UINTN Last = Count == 0 ? FIRST - 1 : Sorted[Count - 1].Id;
  POOL_PTR<HII_STRING> Rows = AllocateArray<HII_STRING>(Last + 1 - FIRST);
  if (!Rows) return EFI_OUT_OF_RESOURCES;
  // A number used twice, or below the first, is the library's own fault;
  // the package builder refuses it as it refuses any table out of order.
  for (UINTN I = 0; I < Count; ++I) {
    if (Sorted[I].Id < FIRST || (I > 0 && Sorted[I].Id == Sorted[I - 1].Id)) return EFI_INVALID_PARAMETER;
  }
  UINTN Next = 0;
  for (UINTN Id = FIRST; Id <= Last; ++Id) {
    const bool Present = Next < Count && Sorted[Next].Id == Id;
    Rows.Get()[Id - FIRST] = Present ? Sorted[Next++] : HII_STRING{static_cast<EFI_STRING_ID>(Id), u""};
  }
  *Table = {"en-US", u"English", Rows.Release(), Last + 1 - FIRST};
  return EFI_SUCCESS;
}

EFI_STATUS AddStringsPackage(const SHELL_COMMAND_LIBRARY& Library) {
  HII_STRING_TABLE Table = {};
  TRY_STATUS(CollectLibraryStrings(Library, &Table));
  POOL_PTR<HII_STRING> Rows(const_cast<HII_STRING*>(Table.Strings));
  return AddStringPackages(*Library.PackageListGuid, &Table, 1, Library.HiiHandle);
}

EFI_STATUS AddHelpPackage(const SHELL_COMMAND_LIBRARY& Library) {
  HII_STRING_TABLE Table = {};
  POOL_PTR<CHAR8> Pages;
  TRY_STATUS(CollectHelpPages(Library, &Table, &Pages));
  POOL_PTR<HII_STRING> Rows(const_cast<HII_STRING*>(Table.Strings));
  // A package list of its own needs a GUID of its own.
  EFI_GUID Guid = *Library.PackageListGuid;
  Guid.Data4[7] = static_cast<UINT8>(~Guid.Data4[7]);
  return AddStringPackages(Guid, &Table, 1, Library.HelpHiiHandle);
}

// The library's archives expanded one after another into one pool buffer of
// *Size bytes, every page ended by its NUL.
EFI_STATUS ExpandHelpArchives(const SHELL_COMMAND_LIBRARY& Library, POOL_PTR<CHAR8>* Pages, UINTN* Size) {
  UINT64 Total = 0;
  UINT32 LargestScratch = 0;
  for (const HELP_ARCHIVE* Archive : Library.HelpArchives) {
    if (Archive->Size == 0) continue;
    UINT32 Expanded = 0;
    UINT32 Scratch = 0;
    TRY_STATUS(GetDecompressInfo(Archive->Stream, Archive->Size, &Expanded, &Scratch));
    Total += Expanded;
    if (Scratch > LargestScratch) LargestScratch = Scratch;
  }
  if (Total > 0xFFFFFFFFU) return EFI_INVALID_PARAMETER;
  POOL_PTR<CHAR8> Text = AllocateArray<CHAR8>(static_cast<UINTN>(Total));
  POOL_PTR<UINT8> Scratch = AllocateArray<UINT8>(LargestScratch);
  if ((Total != 0 && !Text) || (LargestScratch != 0 && !Scratch)) return EFI_OUT_OF_RESOURCES;
  UINT32 Offset = 0;
  for (const HELP_ARCHIVE* Archive : Library.HelpArchives) {
    if (Archive->Size == 0) continue;
    UINT32 Expanded = 0;
    UINT32 ScratchSize = 0;
    TRY_STATUS(GetDecompressInfo(Archive->Stream, Archive->Size, &Expanded, &ScratchSize));
    TRY_STATUS(Decompress(Archive->Stream, Archive->Size, Text.Get() + Offset, Expanded, Scratch.Get(), ScratchSize));
    // Every page ends with its NUL, so the last byte of each archive is one.
    if (Expanded == 0 || Text.Get()[Offset + Expanded - 1] != '\0') return EFI_INVALID_PARAMETER;
    Offset += Expanded;
  }
  *Size = Offset;
  Pages->Reset(Text.Release());
  return EFI_SUCCESS;
}

// The page of Pages (Size bytes of NUL-ended pages) with the fingerprint of
// Page; nullptr when none has it.
const CHAR8* FindHelpPage(const CHAR8* Pages, UINTN Size, const HELP_PAGE& Page) {
  for (UINTN Start = 0; Start < Size;) {
    UINTN End = Start;
    while (Pages[End] != '\0') ++End;
    if (HelpPageFingerprint(Pages + Start, End - Start) == Page.Fingerprint) return Pages + Start;
    Start = End + 1;
  }
  return nullptr;
}

EFI_STATUS RegisterLibrary(const SHELL_COMMAND_LIBRARY& Library, const CHAR16* ProfileName) {
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) {
    SHELL_COMMAND_ENTRY* Entry = nullptr;
    TRY_STATUS(RegisterCommand(Command->Name, Command->Handler, Library.ManFileName, Command->MinimumLevel,
                               ProfileName, Command->CanAffectLastError, *Library.HiiHandle, Command->HelpPage.Id,
                               &Entry));
    if (Entry != nullptr) {
      Entry->Library = &Library;
      Entry->FullScreen = Command->FullScreen;
    }
  }
  for (const SHELL_ALIAS_DEFINITION& Alias : Library.Aliases) {
    TRY_STATUS(RegisterBuiltInAlias(Alias.CommandText, Alias.AliasName));
  }
  return EFI_SUCCESS;
}

EFI_STATUS Construct(const SHELL_COMMAND_LIBRARY& Library, const CHAR16* AskingProfile) {
  // A library asked for a second time keeps the package it has.
  const bool HasPackage = Library.PackageListGuid != nullptr;
  if (HasPackage && *Library.HiiHandle == nullptr) {
    if (Library.Prepare != nullptr) TRY_STATUS(Library.Prepare());
    TRY_STATUS(AddStringsPackage(Library));
  }
  const CHAR16* ProfileName = Library.ProfileName != nullptr ? Library.ProfileName : AskingProfile;
  if (HasPackage) TRY_STATUS(RegisterLibrary(Library, ProfileName));
  if (Library.AskedFor != nullptr) return Construct(*Library.AskedFor, ProfileName);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS CollectLibraryStrings(const SHELL_COMMAND_LIBRARY& Library, HII_STRING_TABLE* Table) {
  UINTN Total = Library.Strings.Count;
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) Total += Command->Strings.Count;
  POOL_PTR<HII_STRING> Rows = AllocateArray<HII_STRING>(Total);
  if (!Rows) return EFI_OUT_OF_RESOURCES;
  UINTN Count = 0;
  for (const HII_STRING& Row : Library.Strings) InsertByNumber(Rows.Get(), &Count, Row);
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) {
    for (const HII_STRING& Row : Command->Strings) InsertByNumber(Rows.Get(), &Count, Row);
  }
  return WithoutGaps(Rows.Get(), Count, Table);
}

EFI_STATUS CollectHelpPages(const SHELL_COMMAND_LIBRARY& Library, HII_STRING_TABLE* Table, POOL_PTR<CHAR8>* Pages) {
  POOL_PTR<CHAR8> Text;
  UINTN Size = 0;
  TRY_STATUS(ExpandHelpArchives(Library, &Text, &Size));
  POOL_PTR<HII_STRING> Rows = AllocateArray<HII_STRING>(Library.Commands.Count);
  if (!Rows) return EFI_OUT_OF_RESOURCES;
  UINTN Count = 0;
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) {
    const CHAR8* Page = FindHelpPage(Text.Get(), Size, Command->HelpPage);
    if (Page == nullptr) return EFI_NOT_FOUND;
    InsertByNumber(Rows.Get(), &Count, HII_STRING{Command->HelpPage.Id, Page});
  }
  TRY_STATUS(WithoutGaps(Rows.Get(), Count, Table));
  Pages->Reset(Text.Release());
  return EFI_SUCCESS;
}

CHAR16* GetCommandHelpPage(const SHELL_COMMAND_ENTRY& Command) {
  const SHELL_COMMAND_LIBRARY* Library = Command.Library;
  if (Library == nullptr) return GetHiiString(Command.HiiHandle, Command.HelpStringId, nullptr);
  if (*Library->HelpHiiHandle == nullptr && EFI_ERROR(AddHelpPackage(*Library))) return nullptr;
  return GetHiiString(*Library->HelpHiiHandle, Command.HelpStringId, nullptr);
}

EFI_STATUS ConstructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library) { return Construct(Library, u""); }

void DestructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library) {
  if (Library.PackageListGuid != nullptr) {
    RemoveStringPackages(*Library.HiiHandle);
    *Library.HiiHandle = nullptr;
    RemoveStringPackages(*Library.HelpHiiHandle);
    *Library.HelpHiiHandle = nullptr;
  }
  if (Library.AskedFor != nullptr) DestructCommandLibrary(*Library.AskedFor);
}

EFI_STATUS ConstructCommandLibraries(SPAN<const SHELL_COMMAND_LIBRARY*> Libraries) {
  for (const SHELL_COMMAND_LIBRARY* Library : Libraries) {
    const EFI_STATUS Status = ConstructCommandLibrary(*Library);
    if (Status == EFI_OUT_OF_RESOURCES) return Status;
  }
  return EFI_SUCCESS;
}

void DestructCommandLibraries(SPAN<const SHELL_COMMAND_LIBRARY*> Libraries) {
  for (const SHELL_COMMAND_LIBRARY* Library : Libraries) DestructCommandLibrary(*Library);
  FreeCommandRegistry();
}
