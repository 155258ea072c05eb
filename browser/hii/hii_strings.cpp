// The string services of the HII database: texts by language and id.
#include "browser/hii/hii_database.h"
#include "browser/hii/hii_package_list.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

// Packages of other kinds have no index and are skipped. Visit cannot end the loop, so visitors
// that want the first match test whether they already have one.
template <typename VISIT>
void ForEachStringPackage(HII_PACKAGE_LIST* List, VISIT Visit) {
  for (LIST_ENTRY* Link = List->Packages.ForwardLink; Link != &List->Packages; Link = Link->ForwardLink) {
    if (PackageOf(Link)->Strings != nullptr) Visit(*PackageOf(Link)->Strings);
  }
}

// Copies Size bytes into the caller's buffer, or reports the size it needs.
EFI_STATUS HandOut(const void* Bytes, UINTN Size, void* Buffer, UINTN* BufferSize) {
  if (*BufferSize < Size) {
    *BufferSize = Size;
    return EFI_BUFFER_TOO_SMALL;
  }
  // Reached only when the buffer is large enough. Callers let a null buffer through only with a
  // size of 0, which ends above for any text that is not empty.
  CopyMem(Buffer, Bytes, Size);
  *BufferSize = Size;
  return EFI_SUCCESS;
}

}  // namespace

// Finds the highest id in the list, picks or makes the package for the language, reserves the next
// id in every string package and then sets the text. If the packages end at ids 5 and 7, the new
// id is 8 in both. *Id is written only on success.
EFI_STATUS HII_DATABASE::NewString(EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const CHAR8* Language,
                                   const CHAR16* String) {
  if (Id == nullptr || Language == nullptr || String == nullptr) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // The id is new to the whole list and reserved in all its languages, so
  // one id names the same string in every language.
  UINTN Last = 0;
  STRING_INDEX* Target = nullptr;
  ForEachStringPackage(List, [&](STRING_INDEX& Strings) {
    if (Strings.LastId() > Last) Last = Strings.LastId();
    if (Target == nullptr && Strings.HasPrimaryLanguage(Language)) Target = &Strings;
  });
  // The next id would wrap to 0 in 16 bits, and GetString and SetString refuse id 0.
  if (Last >= 0xFFFF) return EFI_OUT_OF_RESOURCES;
  if (Target == nullptr) {
    // Zeroed, so pointers not yet filled in are null if FreePackage gets the record after a
    // failure.
    auto* Package = static_cast<HII_PACKAGE*>(AllocateZeroPool(sizeof(HII_PACKAGE)));
    if (Package == nullptr) return EFI_OUT_OF_RESOURCES;
    Package->Type = EFI_HII_PACKAGE_STRINGS;
    EFI_STATUS Status = STRING_INDEX::NewPackageBytes(Language, &Package->Bytes, &Package->Length);
    if (!EFI_ERROR(Status)) Status = STRING_INDEX::Create(Package->Bytes, Package->Length, &Package->Strings);
    if (EFI_ERROR(Status)) {
      FreePackage(Package);
      return Status;
    }
    // Linked only once complete, so the list never holds a half-made package. From here the list
    // owns it, and the reservation below covers it too.
    InsertTailList(&List->Packages, &Package->Link);
    Target = Package->Strings;
  }
  const auto New = static_cast<EFI_STRING_ID>(Last + 1);
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachStringPackage(List, [&](STRING_INDEX& Strings) {
    // After a first failure the remaining packages are passed over and that status is kept.
    if (!EFI_ERROR(Status)) Status = Strings.ReserveThrough(New);
  });
  if (!EFI_ERROR(Status)) Status = Target->Set(New, String);
  if (EFI_ERROR(Status)) return Status;
  *Id = New;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::GetString(const CHAR8* Language, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, EFI_STRING String,
                                   UINTN* Size) {
  if (Language == nullptr || Size == nullptr || Id == 0) return EFI_INVALID_PARAMETER;
  if (String == nullptr && *Size > 0) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // Packages whose primary language it is come first, then those that also
  // serve it as a secondary language.
  bool LanguageFound = false;
  const UINT8* Text = nullptr;
  UINTN TextSize = 0;
  // The second pass runs only if the first found no text. A package with the right primary
  // language but without the id therefore does not hide a text served as a secondary language.
  for (int Secondary = 0; Secondary < 2 && Text == nullptr; ++Secondary) {
    ForEachStringPackage(List, [&](STRING_INDEX& Strings) {
      if (Text != nullptr) return;
      if (Secondary == 0 ? !Strings.HasPrimaryLanguage(Language) : !Strings.HasSecondaryLanguage(Language)) return;
      // Tells the two failures apart: no package has the language, or some package has it but not
      // this id.
      LanguageFound = true;
      (void)Strings.Find(Id, &Text, &TextSize);
    });
  }
  if (!LanguageFound) return EFI_INVALID_LANGUAGE;
  if (Text == nullptr) return EFI_NOT_FOUND;
  // Text points at bytes the index gave out, so the caller gets a copy and the size.
  return HandOut(Text, TextSize, String, Size);
}

// Changes the first package whose primary language matches. Unlike GetString, it does not turn to
// secondary languages, and an unknown language gives EFI_NOT_FOUND.
EFI_STATUS HII_DATABASE::SetString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const CHAR8* Language,
                                   const CHAR16* String) {
  if (Language == nullptr || String == nullptr || Id == 0) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  STRING_INDEX* Target = nullptr;
  ForEachStringPackage(List, [&](STRING_INDEX& Strings) {
    if (Target == nullptr && Strings.HasPrimaryLanguage(Language)) Target = &Strings;
  });
  if (Target == nullptr) return EFI_NOT_FOUND;
  return Target->Set(Id, String);
}

EFI_STATUS HII_DATABASE::GetLanguages(EFI_HII_HANDLE Handle, CHAR8* Languages, UINTN* Size) {
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  if (Languages == nullptr && *Size > 0) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  // "en-US;fr-FR": the primary language of every string package.
  UINTN Needed = 0;
  // The extra byte for each package is its ';' or, for the last, the final zero: "en-US;fr-FR"
  // needs 6 + 6 = 12.
  ForEachStringPackage(List, [&](STRING_INDEX& Strings) { Needed += Strings.PrimaryLanguageLength() + 1; });
  // A list without string packages gives an empty string, which still needs its zero. Needed is
  // thus at least 1, and a null buffer with size 0 never reaches the copying.
  if (Needed == 0) Needed = 1;
  if (*Size < Needed) {
    *Size = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  UINTN At = 0;
  ForEachStringPackage(List, [&](STRING_INDEX& Strings) {
    if (At > 0) Languages[At++] = ';';
    // Languages() starts with the primary language, so copying its length leaves the secondary
    // ones out.
    CopyMem(Languages + At, Strings.Languages(), Strings.PrimaryLanguageLength());
    At += Strings.PrimaryLanguageLength();
  });
  Languages[At] = 0;
  *Size = Needed;
  return EFI_SUCCESS;
}

EFI_STATUS HII_DATABASE::GetSecondaryLanguages(EFI_HII_HANDLE Handle, const CHAR8* Primary, CHAR8* Secondary,
                                               UINTN* Size) {
  if (Primary == nullptr || Size == nullptr) return EFI_INVALID_PARAMETER;
  if (Secondary == nullptr && *Size > 0) return EFI_INVALID_PARAMETER;
  HII_PACKAGE_LIST* List = Find(Handle);
  if (List == nullptr) return EFI_NOT_FOUND;
  STRING_INDEX* Found = nullptr;
  ForEachStringPackage(List, [&](STRING_INDEX& Strings) {
    if (Found == nullptr && Strings.HasPrimaryLanguage(Primary)) Found = &Strings;
  });
  if (Found == nullptr) return EFI_INVALID_LANGUAGE;
  // The header's list after its first entry and the ';' that ends it.
  const CHAR8* Rest = Found->Languages() + Found->PrimaryLanguageLength();
  // From "en-US;en;fr" this leaves "en;fr", 6 bytes with the zero. Without secondary languages
  // Rest is already at the end, and the caller gets an empty string of size 1.
  if (*Rest == ';') ++Rest;
  return HandOut(Rest, AsciiStrLen(Rest) + 1, Secondary, Size);
}
