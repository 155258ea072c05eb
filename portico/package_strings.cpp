/*
 * Wraps the firmware's HII string protocol for reading and writing strings of a package list. A
 * read asks for the size first, then fetches into a zeroed buffer; ReadPackageString chooses the
 * language with BestLanguage and leaves the rest to ReadPackageStringIn. The writers go through
 * ForEachLanguage, which takes the list's codes from PackageLanguages and splits them with
 * LanguageCodeAt. The protocol is looked up again on each call, and nothing is kept between calls.
 */
#include "portico/package_strings.h"

#include "platform/hii/best_language.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_string.h"

namespace {

EFI_HII_STRING_PROTOCOL* Strings() { return LocateOrNull<EFI_HII_STRING_PROTOCOL>(); }

UINTN CodeLength(const CHAR8* Code) {
  UINTN Length = 0;
  while (Code[Length] != 0 && Code[Length] != ';') ++Length;
  return Length;
}

// Calls Visit with each language of the list, a NUL-terminated copy.
template <typename VISIT>
EFI_STATUS ForEachLanguage(EFI_HII_HANDLE List, VISIT Visit) {
  POOL_PTR<CHAR8> Languages(PackageLanguages(List));
  if (!Languages) return EFI_NOT_FOUND;
  for (UINTN Index = 0;; ++Index) {
    POOL_PTR<CHAR8> Code(LanguageCodeAt(Languages.Get(), Index));
    if (!Code) return EFI_SUCCESS;
    // An error ends the walk, and the languages before it keep what Visit has already written.
    TRY_STATUS(Visit(Code.Get()));
  }
}

}  // namespace

CHAR8* PackageLanguages(EFI_HII_HANDLE List) {
  EFI_HII_STRING_PROTOCOL* Protocol = Strings();
  if (Protocol == nullptr || List == nullptr) return nullptr;
  UINTN Size = 0;
  // Asked with no buffer, the firmware is expected to answer EFI_BUFFER_TOO_SMALL and put the
  // needed size in Size; any other answer is taken as failure.
  if (Protocol->GetLanguages(Protocol, List, nullptr, &Size) != EFI_BUFFER_TOO_SMALL || Size == 0) return nullptr;
  // One spare byte keeps the list terminated whatever the firmware wrote.
  POOL_PTR<CHAR8> Languages(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  if (!Languages || EFI_ERROR(Protocol->GetLanguages(Protocol, List, Languages.Get(), &Size))) return nullptr;
  return Languages.Release();
}

CHAR8* LanguageCodeAt(const CHAR8* Codes, UINTN Index) {
  if (Codes == nullptr) return nullptr;
  const CHAR8* Code = Codes;
  // For "en;fr;en-US" and Index 1, the first code is 2 long, the step over ';' lands on 'f', and
  // "fr" is copied.
  for (UINTN I = 0; I < Index; ++I) {
    Code += CodeLength(Code);
    if (*Code == 0) return nullptr;
    ++Code;
  }
  const UINTN Length = CodeLength(Code);
  // An empty code, as between two ';' in a row, gives nullptr just as the end does, so a caller
  // counting up stops there.
  if (Length == 0) return nullptr;
  auto* Copy = static_cast<CHAR8*>(AllocateZeroPool(Length + 1));
  if (Copy != nullptr) CopyMem(Copy, Code, Length);
  return Copy;
}

CHAR16* ReadPackageStringIn(EFI_HII_HANDLE List, EFI_STRING_ID Id, const CHAR8* Language) {
  EFI_HII_STRING_PROTOCOL* Protocol = Strings();
  if (Protocol == nullptr || List == nullptr || Id == 0 || Language == nullptr) return nullptr;
  UINTN Size = 0;
  if (Protocol->GetString(Protocol, Language, List, Id, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL ||
      Size < sizeof(CHAR16)) {
    return nullptr;
  }
  // A spare character keeps the text terminated whatever the firmware wrote.
  POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocateZeroPool(Size + sizeof(CHAR16))));
  if (!Text || EFI_ERROR(Protocol->GetString(Protocol, Language, List, Id, Text.Get(), &Size, nullptr))) {
    return nullptr;
  }
  return Text.Release();
}

CHAR16* ReadPackageString(EFI_HII_HANDLE List, EFI_STRING_ID Id) {
  POOL_PTR<CHAR8> Languages(PackageLanguages(List));
  if (!Languages) return nullptr;
  POOL_PTR<CHAR8> Best(BestLanguage(Languages.Get(), LANGUAGE_LIST::RFC4646, nullptr));
  return Best ? ReadPackageStringIn(List, Id, Best.Get()) : nullptr;
}

EFI_STATUS SetPackageString(EFI_HII_HANDLE List, EFI_STRING_ID Id, const CHAR16* Text) {
  EFI_HII_STRING_PROTOCOL* Protocol = Strings();
  if (Protocol == nullptr) return EFI_UNSUPPORTED;
  return ForEachLanguage(List, [&](const CHAR8* Language) {
    return Protocol->SetString(Protocol, List, Id, Language, Text, nullptr);
  });
}

EFI_STATUS CopyPackageString(EFI_HII_HANDLE List, EFI_STRING_ID From, EFI_STRING_ID To) {
  EFI_HII_STRING_PROTOCOL* Protocol = Strings();
  if (Protocol == nullptr) return EFI_UNSUPPORTED;
  return ForEachLanguage(List, [&](const CHAR8* Language) {
    POOL_PTR<CHAR16> Text(ReadPackageStringIn(List, From, Language));
    // There is no fallback to another language here: the first one that lacks From stops the
    // copying.
    if (!Text) return EFI_NOT_FOUND;
    return Protocol->SetString(Protocol, List, To, Language, Text.Get(), nullptr);
  });
}

EFI_STRING_ID NewPackageString(EFI_HII_HANDLE List, const CHAR16* Text) {
  EFI_HII_STRING_PROTOCOL* Protocol = Strings();
  if (Protocol == nullptr || Text == nullptr) return 0;
  EFI_STRING_ID Id = 0;
  // The first language makes the string; the others take the same text.
  const EFI_STATUS Status = ForEachLanguage(List, [&](const CHAR8* Language) {
    // Id is 0 until NewString fills it in; the later calls then set their text under that same
    // number.
    if (Id == 0) return Protocol->NewString(Protocol, List, &Id, Language, nullptr, Text, nullptr);
    return Protocol->SetString(Protocol, List, Id, Language, Text, nullptr);
  });
  return EFI_ERROR(Status) ? 0 : Id;
}

EFI_STATUS SetStringFrom(EFI_HII_HANDLE To, EFI_STRING_ID Target, EFI_HII_HANDLE From, EFI_STRING_ID Id) {
  EFI_HII_STRING_PROTOCOL* Protocol = Strings();
  if (Protocol == nullptr) return EFI_UNSUPPORTED;
  // Read before anything is written, so a missing string leaves To untouched.
  POOL_PTR<CHAR16> Fallback(ReadPackageString(From, Id));
  if (!Fallback) return EFI_NOT_FOUND;
  return ForEachLanguage(To, [&](const CHAR8* Language) {
    POOL_PTR<CHAR16> Text(ReadPackageStringIn(From, Id, Language));
    return Protocol->SetString(Protocol, To, Target, Language, Text ? Text.Get() : Fallback.Get(), nullptr);
  });
}

EFI_STRING_ID CopyStringBetween(EFI_HII_HANDLE To, EFI_HII_HANDLE From, EFI_STRING_ID Id) {
  POOL_PTR<CHAR16> Text(ReadPackageString(From, Id));
  if (!Text) return 0;
  const EFI_STRING_ID Copy = NewPackageString(To, Text.Get());
  // The copy already holds one text in the languages of To; this replaces it with From's own
  // translations where there are some. A failure here still leaves a text to show, so the status
  // is dropped.
  if (Copy != 0) (void)SetStringFrom(To, Copy, From, Id);
  return Copy;
}
