#include "shell/lib/command_library.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"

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

EFI_STATUS AddLibraryPackage(const SHELL_COMMAND_LIBRARY& Library) {
  HII_STRING_TABLE Table = {};
  TRY_STATUS(CollectLibraryStrings(Library, &Table));
  POOL_PTR<HII_STRING> Rows(const_cast<HII_STRING*>(Table.Strings));
  return AddStringPackages(*Library.PackageListGuid, &Table, 1, Library.HiiHandle);
}

void RegisterLibrary(const SHELL_COMMAND_LIBRARY& Library, const CHAR16* ProfileName) {
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) {
    RegisterCommand(Command->Name, Command->Handler, Library.ManFileName, Command->MinimumLevel, ProfileName,
                    Command->CanAffectLastError, *Library.HiiHandle, Command->HelpPage.Id);
  }
  for (const SHELL_ALIAS_DEFINITION& Alias : Library.Aliases) RegisterBuiltInAlias(Alias.CommandText, Alias.AliasName);
}

EFI_STATUS Construct(const SHELL_COMMAND_LIBRARY& Library, const CHAR16* AskingProfile) {
  // A library asked for a second time keeps the package it has.
  const bool HasPackage = Library.PackageListGuid != nullptr;
  if (HasPackage && *Library.HiiHandle == nullptr) TRY_STATUS(AddLibraryPackage(Library));
  const CHAR16* ProfileName = Library.ProfileName != nullptr ? Library.ProfileName : AskingProfile;
  if (HasPackage) RegisterLibrary(Library, ProfileName);
  if (Library.AskedFor != nullptr) return Construct(*Library.AskedFor, ProfileName);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS CollectLibraryStrings(const SHELL_COMMAND_LIBRARY& Library, HII_STRING_TABLE* Table) {
  UINTN Total = Library.Strings.Count;
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) Total += 1 + Command->Strings.Count;
  POOL_PTR<HII_STRING> Rows = AllocateArray<HII_STRING>(Total);
  if (!Rows) return EFI_OUT_OF_RESOURCES;
  UINTN Count = 0;
  for (const HII_STRING& Row : Library.Strings) InsertByNumber(Rows.Get(), &Count, Row);
  for (const SHELL_COMMAND_DEFINITION* Command : Library.Commands) {
    InsertByNumber(Rows.Get(), &Count, Command->HelpPage);
    for (const HII_STRING& Row : Command->Strings) InsertByNumber(Rows.Get(), &Count, Row);
  }
  *Table = {"en-US", u"English", Rows.Release(), Count};
  return EFI_SUCCESS;
}

EFI_STATUS ConstructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library) { return Construct(Library, u""); }

void DestructCommandLibrary(const SHELL_COMMAND_LIBRARY& Library) {
  if (Library.PackageListGuid != nullptr) {
    RemoveStringPackages(*Library.HiiHandle);
    *Library.HiiHandle = nullptr;
  }
  if (Library.AskedFor != nullptr) DestructCommandLibrary(*Library.AskedFor);
}

void ConstructCommandLibraries(SPAN<const SHELL_COMMAND_LIBRARY*> Libraries) {
  for (const SHELL_COMMAND_LIBRARY* Library : Libraries) (void)ConstructCommandLibrary(*Library);
}

void DestructCommandLibraries(SPAN<const SHELL_COMMAND_LIBRARY*> Libraries) {
  for (const SHELL_COMMAND_LIBRARY* Library : Libraries) DestructCommandLibrary(*Library);
  FreeCommandRegistry();
}
