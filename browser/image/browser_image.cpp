// Browser.efi: a boot-service driver that installs the form browser, and the
// HII services it needs where the firmware lacks them.
#include "browser/browser_log.h"
#include "browser/form_browser.h"
#include "browser/hii/hii_services.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/protocol_lookup.h"

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  HII_DATABASE* Ours = nullptr;
  const EFI_STATUS Provided = ProvideHiiServices(&Ours);
  if (EFI_ERROR(Provided)) {
    LOG_LINE().Text(u"the HII services are incomplete: ").Hex(Provided);
    // A database of ours already serves others: the image must stay.
    if (Ours == nullptr) return Provided;
  }
  // Forms that change while they are shown are read again.
  if (auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>()) {
    EFI_HANDLE Notify = nullptr;
    (void)Database->RegisterPackageNotify(
        Database, EFI_HII_PACKAGE_FORMS, nullptr, FormsPackageChanged,
        EFI_HII_DATABASE_NOTIFY_NEW_PACK | EFI_HII_DATABASE_NOTIFY_REMOVE_PACK | EFI_HII_DATABASE_NOTIFY_ADD_PACK,
        &Notify);
  }
  EFI_HANDLE Handle = nullptr;
  const EFI_STATUS Status = gBS->InstallMultipleProtocolInterfaces(
      &Handle, &EFI_FORM_BROWSER2_PROTOCOL::GUID, &gFormBrowser, &FORM_BROWSER_KEYS_PROTOCOL::GUID, &gFormBrowserKeys,
      nullptr);
  if (EFI_ERROR(Status)) {
    LOG_LINE().Text(u"the form browser could not be installed: ").Hex(Status);
    return Ours == nullptr ? Status : EFI_SUCCESS;
  }
  return EFI_SUCCESS;
}
