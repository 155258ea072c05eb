#include "shell/lib/hii_text.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/hii/best_language.h"
#include "shell/lib/library_state.h"

namespace {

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
  POOL_PTR<CHAR8> Best(BestLanguage(Supported.Get(), LANGUAGE_LIST::RFC4646, Language));
  if (!Best) return nullptr;

  UINTN Size = 0;
  if (gHiiString->GetString(gHiiString, Best.Get(), HiiHandle, StringId, nullptr, &Size, nullptr) !=
          EFI_BUFFER_TOO_SMALL ||
      Size < sizeof(CHAR16)) {
    return nullptr;
  }
  POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocateZeroPool(Size + sizeof(CHAR16))));
  if (!Text) return nullptr;
  if (EFI_ERROR(gHiiString->GetString(gHiiString, Best.Get(), HiiHandle, StringId, Text.Get(), &Size, nullptr))) {
    return nullptr;
  }
  return Text.Release();
}
