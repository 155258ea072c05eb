// HII String protocol (UEFI 2.10, 34.2).
#pragma once

#include "platform/uefi/protocols/hii.h"

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x0fd96974, 0x23aa, 0x4cdc, {0xb9, 0xcb, 0x98, 0xd1, 0x77, 0x50, 0x32, 0x2a}};
  // U-Boot's NewString corrupts its heap: image code adds strings as whole
  // packages through the database instead.
  EFI_STATUS(EFIAPI* NewString)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                                EFI_STRING_ID* StringId, const CHAR8* Language, const CHAR16* LanguageName,
                                const CHAR16* String, const EFI_FONT_INFO* StringFontInfo);
  // StringSize is in bytes, NUL included; EFI_BUFFER_TOO_SMALL reports the size needed.
  EFI_STATUS(EFIAPI* GetString)(const EFI_HII_STRING_PROTOCOL* This, const CHAR8* Language,
                                EFI_HII_HANDLE PackageList, EFI_STRING_ID StringId, EFI_STRING String,
                                UINTN* StringSize, EFI_FONT_INFO** StringFontInfo);
  EFI_STATUS(EFIAPI* SetString)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                                EFI_STRING_ID StringId, const CHAR8* Language, const CHAR16* String,
                                const EFI_FONT_INFO* StringFontInfo);
  // Languages comes back as a ';'-separated ASCII list, NUL-terminated.
  EFI_STATUS(EFIAPI* GetLanguages)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                                   CHAR8* Languages, UINTN* LanguagesSize);
  EFI_STATUS(EFIAPI* GetSecondaryLanguages)(const EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE PackageList,
                                            const CHAR8* PrimaryLanguage, CHAR8* SecondaryLanguages,
                                            UINTN* SecondaryLanguagesSize);
};
static_assert(sizeof(EFI_HII_STRING_PROTOCOL) == 40);
static_assert(__builtin_offsetof(EFI_HII_STRING_PROTOCOL, GetString) == 8);
static_assert(__builtin_offsetof(EFI_HII_STRING_PROTOCOL, GetLanguages) == 24);
static_assert(__builtin_offsetof(EFI_HII_STRING_PROTOCOL, GetSecondaryLanguages) == 32);
