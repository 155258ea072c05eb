/*
 * Fetches a string in two calls, first for its size and then for its text. An id of zero or a form
 * set without a language gives nullptr before the protocol is asked.
 */
#include "browser/forms/package_text.h"

#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_string.h"

CHAR16* PackageText(FORM_SET* FormSet, EFI_STRING_ID Id) {
  auto* Strings = LocateOrNull<EFI_HII_STRING_PROTOCOL>();
  if (Strings == nullptr || FormSet->Language == nullptr || Id == 0) return nullptr;
  UINTN Size = 0;
  if (Strings->GetString(Strings, FormSet->Language, FormSet->HiiHandle, Id, nullptr, &Size, nullptr) !=
      EFI_BUFFER_TOO_SMALL) {
    return nullptr;
  }
  // The extra zeroed character keeps the text terminated whatever the second call writes within
  // Size.
  POOL_PTR<CHAR16> Text(static_cast<CHAR16*>(AllocateZeroPool(Size + sizeof(CHAR16))));
  if (!Text ||
      EFI_ERROR(Strings->GetString(Strings, FormSet->Language, FormSet->HiiHandle, Id, Text.Get(), &Size, nullptr))) {
    return nullptr;
  }
  return Text.Release();
}
