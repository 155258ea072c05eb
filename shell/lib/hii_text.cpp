#include "shell/lib/hii_text.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_string.h"
#include "shell/lib/library_state.h"
#include "shell/lib/platform_language.h"

namespace {

bool AsciiEqualIgnoringCase(const CHAR8* Left, const CHAR8* Right, UINTN Length) {
  for (UINTN I = 0; I < Length; ++I) {
    CHAR8 L = Left[I];
    CHAR8 R = Right[I];
    if (L >= 'A' && L <= 'Z') L = static_cast<CHAR8>(L - 'A' + 'a');
    if (R >= 'A' && R <= 'Z') R = static_cast<CHAR8>(R - 'A' + 'a');
    if (L != R) return false;
  }
  return true;
}

struct LANGUAGE {
  const CHAR8* Text = nullptr;
  UINTN Length = 0;
};

// RFC 4646 lookup of one wanted tag in the ';'-separated Supported list: the
// whole tag first, then with its last "-subtag" cut off, and so on.
LANGUAGE MatchLanguage(const CHAR8* Supported, const CHAR8* Wanted) {
  for (UINTN Length = AsciiStrLen(Wanted); Length != 0;) {
    for (const CHAR8* Entry = Supported; *Entry != 0;) {
      UINTN EntryLength = 0;
      while (Entry[EntryLength] != 0 && Entry[EntryLength] != ';') ++EntryLength;
      if (EntryLength == Length && AsciiEqualIgnoringCase(Entry, Wanted, Length)) return {Entry, EntryLength};
      Entry += EntryLength;
      if (*Entry == ';') ++Entry;
    }
    while (Length != 0 && Wanted[Length - 1] != '-') --Length;
    if (Length != 0) --Length;
  }
  return {};
}

// Reads a firmware-sized buffer with the usual size query first.
template <typename READ>
POOL_PTR<CHAR8> ReadSized(READ Read) {
  UINTN Size = 0;
  if (Read(static_cast<CHAR8*>(nullptr), &Size) != EFI_BUFFER_TOO_SMALL || Size == 0) return {};
  // One spare byte keeps the text terminated whatever the firmware wrote.
  POOL_PTR<CHAR8> Buffer(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  if (!Buffer || EFI_ERROR(Read(Buffer.Get(), &Size))) return {};
  return Buffer;
}

}  // namespace

CHAR16* GetHiiString(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID StringId, const CHAR8* Language) {
  if (gHiiString == nullptr || HiiHandle == nullptr) return nullptr;

  POOL_PTR<CHAR8> Supported = ReadSized(
      [&](CHAR8* Buffer, UINTN* Size) { return gHiiString->GetLanguages(gHiiString, HiiHandle, Buffer, Size); });
  if (!Supported || Supported[0] == 0) return nullptr;
  POOL_PTR<CHAR8> PlatformLang(ReadPlatformLanguage());

  LANGUAGE Best;
  if (Language != nullptr) Best = MatchLanguage(Supported.Get(), Language);
  if (Best.Text == nullptr && PlatformLang) Best = MatchLanguage(Supported.Get(), PlatformLang.Get());
  if (Best.Text == nullptr) {
    Best.Text = Supported.Get();
    while (Best.Text[Best.Length] != 0 && Best.Text[Best.Length] != ';') ++Best.Length;
  }
  // The list is ours: terminating the chosen entry in place names it alone.
  const_cast<CHAR8*>(Best.Text)[Best.Length] = 0;

  UINTN Size = 0;
  if (gHiiString->GetString(gHiiString, Best.Text, HiiHandle, StringId, nullptr, &Size, nullptr) !=
          EFI_BUFFER_TOO_SMALL ||
      Size < sizeof(CHAR16)) {
    return nullptr;
  }
  POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocateZeroPool(Size + sizeof(CHAR16))));
  if (!Text) return nullptr;
  if (EFI_ERROR(gHiiString->GetString(gHiiString, Best.Text, HiiHandle, StringId, Text.Get(), &Size, nullptr))) {
    return nullptr;
  }
  return Text.Release();
}
