// The protocols Browser.efi installs: EFI_FORM_BROWSER2_PROTOCOL (SendForm,
// BrowserCallback) and the browser keys protocol (AddHotKey, IsResetPending).
#pragma once

#include "platform/browser/form_browser_keys.h"
#include "platform/uefi/protocols/form_browser2.h"
#include "platform/uefi/protocols/hii_database.h"

extern EFI_FORM_BROWSER2_PROTOCOL gFormBrowser;
extern FORM_BROWSER_KEYS_PROTOCOL gFormBrowserKeys;

// Tells the open sessions that a forms package changed; the database calls it.
EFI_STATUS EFIAPI FormsPackageChanged(UINT8 PackageType, const EFI_GUID* PackageGuid,
                                      const EFI_HII_PACKAGE_HEADER* Package, EFI_HII_HANDLE Handle,
                                      EFI_HII_DATABASE_NOTIFY_TYPE NotifyType);
