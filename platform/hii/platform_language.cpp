/*
 * Both language variables are read through one helper, which asks the firmware for the size first
 * and then fetches the value into pool memory.
 */
#include "platform/hii/platform_language.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/global_variable.h"

namespace {

CHAR8* ReadAsciiVariable(const CHAR16* Name) {
  UINTN Size = 0;
  // An empty buffer makes an existing value answer EFI_BUFFER_TOO_SMALL and fill in Size; any
  // other status ends in nullptr.
  if (gRT->GetVariable(Name, &EFI_GLOBAL_VARIABLE, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return nullptr;
  }
  // One spare byte keeps the text terminated whatever the firmware wrote.
  POOL_PTR<CHAR8> Text(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  if (!Text || EFI_ERROR(gRT->GetVariable(Name, &EFI_GLOBAL_VARIABLE, nullptr, &Size, Text.Get()))) {
    return nullptr;
  }
  return Text.Release();
}

}  // namespace

CHAR8* ReadPlatformLanguage() { return ReadAsciiVariable(u"PlatformLang"); }

CHAR8* ReadPlatformLanguageCodes() { return ReadAsciiVariable(u"PlatformLangCodes"); }
