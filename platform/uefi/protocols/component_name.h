// Component Name protocols (UEFI 2.10, 11.5). Version 1 names languages in ISO
// 639-2 ("eng"), version 2 in RFC 4646 ("en-US"); SupportedLanguages lists them
// without separators in version 1 and ';'-separated in version 2. The two share
// one layout but each This is its own type.
#pragma once

#include "platform/uefi/base.h"

struct EFI_COMPONENT_NAME_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x107a772c, 0xd5e1, 0x11d4, {0x9a, 0x46, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  EFI_STATUS(EFIAPI* GetDriverName)(EFI_COMPONENT_NAME_PROTOCOL* This, const CHAR8* Language, CHAR16** DriverName);
  EFI_STATUS(EFIAPI* GetControllerName)(EFI_COMPONENT_NAME_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                        EFI_HANDLE ChildHandle, const CHAR8* Language, CHAR16** ControllerName);
  const CHAR8* SupportedLanguages;
};
static_assert(sizeof(EFI_COMPONENT_NAME_PROTOCOL) == 24);
static_assert(__builtin_offsetof(EFI_COMPONENT_NAME_PROTOCOL, GetControllerName) == 8);
static_assert(__builtin_offsetof(EFI_COMPONENT_NAME_PROTOCOL, SupportedLanguages) == 16);

struct EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x6a7a5cff, 0xe8d9, 0x4f70, {0xba, 0xda, 0x75, 0xab, 0x30, 0x25, 0xce, 0x14}};
  EFI_STATUS(EFIAPI* GetDriverName)(EFI_COMPONENT_NAME2_PROTOCOL* This, const CHAR8* Language, CHAR16** DriverName);
  EFI_STATUS(EFIAPI* GetControllerName)(EFI_COMPONENT_NAME2_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                        EFI_HANDLE ChildHandle, const CHAR8* Language, CHAR16** ControllerName);
  const CHAR8* SupportedLanguages;
};
static_assert(sizeof(EFI_COMPONENT_NAME2_PROTOCOL) == 24);
static_assert(__builtin_offsetof(EFI_COMPONENT_NAME2_PROTOCOL, GetControllerName) == 8);
static_assert(__builtin_offsetof(EFI_COMPONENT_NAME2_PROTOCOL, SupportedLanguages) == 16);
