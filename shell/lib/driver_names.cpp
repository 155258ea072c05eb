/*
 * Fetches names through firmware protocols and hands the caller strings of its own; once the
 * arguments pass, both lookups clear *Name before asking, so a later failure leaves it nullptr.
 */
#include "shell/lib/driver_names.h"

#include "devpath/devpath.h"
#include "platform/hii/best_language.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "shell/lib/protocol_peek.h"

namespace {

// One body serves both protocol versions, whose members share their names; Kind tells BestLanguage
// how the language codes are written.
template <typename PROTOCOL>
EFI_STATUS AskDriverName(PROTOCOL* ComponentName, LANGUAGE_LIST Kind, const CHAR8* Language, CHAR16** Name) {
  POOL_PTR<CHAR8> Best(BestLanguage(ComponentName->SupportedLanguages, Kind, Language));
  if (!Best) return EFI_UNSUPPORTED;
  CHAR16* Answer = nullptr;
  const EFI_STATUS Status = ComponentName->GetDriverName(ComponentName, Best.Get(), &Answer);
  if (EFI_ERROR(Status)) return Status;
  // A driver may report success without a string. A string it does return stays the driver's own,
  // so the caller gets a copy.
  if (Answer == nullptr) return EFI_NOT_FOUND;
  *Name = StrDup(Answer);
  return *Name == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS LookupDriverName(EFI_HANDLE Driver, const CHAR8* Language, CHAR16** Name) {
  if (Driver == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  *Name = nullptr;
  // Component Name 2 settles the answer when present: if it fails or supports no suitable
  // language, Component Name is not tried.
  if (auto* Version2 = PeekProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(Driver)) {
    return AskDriverName(Version2, LANGUAGE_LIST::RFC4646, Language, Name);
  }
  if (auto* Version1 = PeekProtocol<EFI_COMPONENT_NAME_PROTOCOL>(Driver)) {
    return AskDriverName(Version1, LANGUAGE_LIST::ISO639, Language, Name);
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS LookupImageName(EFI_HANDLE Handle, CHAR16** Name) {
  if (Handle == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  *Name = nullptr;
  const auto* Image = PeekProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Handle);
  if (Image == nullptr) return EFI_UNSUPPORTED;
  *Name = ConvertDevicePathToText(Image->FilePath, TRUE, TRUE);
  return *Name == nullptr ? EFI_NOT_FOUND : EFI_SUCCESS;
}
