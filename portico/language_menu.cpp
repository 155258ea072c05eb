/*
 * Turns the platform's list of language codes into a one-of question whose answer is a code's
 * position in that list. Load has to come first: it keeps the code list, the name strings and
 * their count as one matching set, and Build and Choose work from those. The codes stay in one
 * string, so LanguageCodeAt turns a position back into a code wherever one is needed. After Clear
 * the next Load reads the codes and makes the names anew.
 */
#include "portico/language_menu.h"

#include "platform/hii/platform_language.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/global_variable.h"
#include "portico/package_strings.h"

namespace {

// The codes when the platform lists none.
constexpr CHAR8 DEFAULT_CODES[] = "en;fr;en-US;fr-FR";
constexpr EFI_STRING_ID LANGUAGE_NAME = 1;
constexpr UINT32 PLATFORM_LANG_ATTRIBUTES = 0x7;  // non-volatile, boot service, runtime
// A one-of of one byte holds at most this many choices.
constexpr UINTN MAX_CHOICES = 256;

// The whole code has to match, case included: "en" and "en-US" differ at the third character, NUL
// against '-'. A null side matches nothing, so an unreadable PlatformLang picks no code.
bool SameCode(const CHAR8* Left, const CHAR8* Right) {
  if (Left == nullptr || Right == nullptr) return false;
  while (*Left != 0 && *Left == *Right) {
    ++Left;
    ++Right;
  }
  return *Left == *Right;
}

CHAR8* DuplicateAscii(const CHAR8* Text) {
  const UINTN Size = AsciiStrLen(Text) + 1;
  return static_cast<CHAR8*>(AllocateCopyPool(Text, Size));
}

UINTN CountCodes(const CHAR8* Codes) {
  UINTN Count = 0;
  while (Count < MAX_CHOICES) {
    POOL_PTR<CHAR8> Code(LanguageCodeAt(Codes, Count));
    if (!Code) break;
    ++Count;
  }
  return Count;
}

// The language's own name as the package gives it in that language, or the
// code itself.
EFI_STRING_ID NameOf(EFI_HII_HANDLE List, const CHAR8* Code) {
  POOL_PTR<CHAR16> Name(ReadPackageStringIn(List, LANGUAGE_NAME, Code));
  if (!Name) Name.Reset(AsciiToStrDup(Code));
  return Name ? NewPackageString(List, Name.Get()) : 0;
}

}  // namespace

EFI_STATUS LANGUAGE_MENU::Load(EFI_HII_HANDLE List) {
  if (!Codes_) {
    POOL_PTR<CHAR8> Codes(ReadPlatformLanguageCodes());
    if (!Codes || Codes[0] == 0) Codes.Reset(DuplicateAscii(DEFAULT_CODES));
    if (!Codes) return EFI_OUT_OF_RESOURCES;
    const UINTN Count = CountCodes(Codes.Get());
    POOL_PTR<EFI_STRING_ID> Names = AllocateArray<EFI_STRING_ID>(Count);
    if (!Names && Count != 0) return EFI_OUT_OF_RESOURCES;
    for (UINTN I = 0; I < Count; ++I) {
      POOL_PTR<CHAR8> Code(LanguageCodeAt(Codes.Get(), I));
      if (!Code) return EFI_OUT_OF_RESOURCES;
      Names[I] = NameOf(List, Code.Get());
    }
    // The members change only once the names are in place, so an early return above leaves Codes_
    // empty and the next Load starts over.
    Codes_ = static_cast<POOL_PTR<CHAR8>&&>(Codes);
    Names_ = static_cast<POOL_PTR<EFI_STRING_ID>&&>(Names);
    Count_ = Count;
  }
  POOL_PTR<CHAR8> Platform(ReadPlatformLanguage());
  Current_ = 0;
  for (UINTN I = 0; I < Count_; ++I) {
    POOL_PTR<CHAR8> Code(LanguageCodeAt(Codes_.Get(), I));
    if (Code && SameCode(Code.Get(), Platform.Get())) Current_ = static_cast<UINT8>(I);
  }
  return EFI_SUCCESS;
}

void LANGUAGE_MENU::Build(IFR_BUILDER& Builder, EFI_STRING_ID Prompt, EFI_STRING_ID Help) const {
  // An empty list gets the range 0 to 0, since Count_ - 1 would wrap around.
  const UINT64 Last = Count_ == 0 ? 0 : Count_ - 1;
  Builder.OneOf({Prompt, Help, LANGUAGE_QUESTION, 0, 0, EFI_IFR_FLAG_CALLBACK}, EFI_IFR_NUMERIC_SIZE_1, 0, Last, 0);
  POOL_PTR<CHAR8> Platform(ReadPlatformLanguage());
  for (UINTN I = 0; I < Count_; ++I) {
    POOL_PTR<CHAR8> Code(LanguageCodeAt(Codes_.Get(), I));
    const UINT8 Flags = Code && SameCode(Code.Get(), Platform.Get()) ? EFI_IFR_OPTION_DEFAULT : 0;
    // The option's value is the position, the same number Choose takes as Index and Load puts in
    // Current_.
    Builder.Option(Names_[I], Flags, EFI_IFR_TYPE_NUM_SIZE_8, I);
  }
  Builder.End();
}

EFI_STATUS LANGUAGE_MENU::Choose(UINT8 Index) {
  if (Index >= Count_) return EFI_SUCCESS;
  POOL_PTR<CHAR8> Code(LanguageCodeAt(Codes_.Get(), Index));
  if (!Code) return EFI_OUT_OF_RESOURCES;
  // The size counts the closing NUL, so "fr" is written as 3 bytes.
  if (EFI_ERROR(gRT->SetVariable(u"PlatformLang", &EFI_GLOBAL_VARIABLE, PLATFORM_LANG_ATTRIBUTES,
                                 AsciiStrLen(Code.Get()) + 1, Code.Get()))) {
    return EFI_DEVICE_ERROR;
  }
  Current_ = Index;
  return EFI_SUCCESS;
}

void LANGUAGE_MENU::Clear() {
  Codes_.Reset();
  Names_.Reset();
  Count_ = 0;
  Current_ = 0;
}
