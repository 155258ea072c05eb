#include "platform/hii/platform_language.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/global_variable.h"

CHAR8* ReadPlatformLanguage() {
  UINTN Size = 0;
  if (gRT->GetVariable(u"PlatformLang", &EFI_GLOBAL_VARIABLE, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return nullptr;
  }
  // One spare byte keeps the text terminated whatever the firmware wrote.
  POOL_PTR<CHAR8> Language(static_cast<CHAR8*>(AllocateZeroPool(Size + 1)));
  if (!Language || EFI_ERROR(gRT->GetVariable(u"PlatformLang", &EFI_GLOBAL_VARIABLE, nullptr, &Size, Language.Get()))) {
    return nullptr;
  }
  return Language.Release();
}
