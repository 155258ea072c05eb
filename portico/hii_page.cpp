/*
 * Puts a page into the HII database and takes it out again. Registration creates a driver handle
 * carrying a device path and a config access protocol, then adds a package list with forms and
 * strings bound to that handle. Browser callbacks come in through the protocol and are passed on
 * to the page's own function. Both protocols point into HII_PAGE itself, so the object must stay
 * in place until it is unregistered.
 */
#include "portico/hii_page.h"

#include "devpath/nodes.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

EFI_STATUS EFIAPI PageCallback(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, EFI_BROWSER_ACTION Action,
                               EFI_QUESTION_ID Question, UINT8 Type, EFI_IFR_TYPE_VALUE* Value,
                               EFI_BROWSER_ACTION_REQUEST* Request) {
  // Finds the page from the address of its Access member, so this works only for a protocol
  // embedded in an HII_PAGE.
  const HII_PAGE* Page = BASE_CR(const_cast<EFI_HII_CONFIG_ACCESS_PROTOCOL*>(This), HII_PAGE, Access);
  return Page->Callback(Action, Question, Type, Value, Request);
}

EFI_STATUS Uninstall(HII_PAGE* Page) {
  const EFI_STATUS Status = gBS->UninstallMultipleProtocolInterfaces(
      Page->DriverHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Page->Path, &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID,
      &Page->Access, nullptr);
  // The handle is kept when removal fails, so a later call can try again.
  if (!EFI_ERROR(Status)) Page->DriverHandle = nullptr;
  return Status;
}

}  // namespace

EFI_STATUS EFIAPI PageExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Request,
                                    const CHAR16** Progress, EFI_STRING* Results) {
  // The page stores no configuration: progress points at the start of the request to show that
  // nothing was consumed.
  if (Progress == nullptr || Results == nullptr) return EFI_INVALID_PARAMETER;
  *Progress = Request;
  return EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI PageRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Configuration,
                                  const CHAR16** Progress) {
  if (Configuration == nullptr || Progress == nullptr) return EFI_INVALID_PARAMETER;
  *Progress = Configuration;
  return EFI_NOT_FOUND;
}

EFI_STATUS RegisterPage(HII_PAGE* Page, const EFI_GUID& PathGuid, const EFI_GUID& ListGuid, const UINT8* Ifr,
                        UINTN IfrSize, const HII_STRING_TABLE* Tables, UINTN TableCount, PAGE_CALLBACK Callback) {
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  if (Database == nullptr) return EFI_UNSUPPORTED;
  Page->Access = {PageExtractConfig, PageRouteConfig, PageCallback};
  // Node lengths are stored low byte first: 4 bytes of header and a 16-byte GUID make 20, and the
  // end node is 4.
  Page->Path.Vendor = {HARDWARE_DEVICE_PATH, HW_VENDOR_DP, {20, 0}};
  Page->Path.Guid = PathGuid;
  Page->Path.End = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, {4, 0}};
  Page->Callback = Callback;
  Page->DriverHandle = nullptr;
  Page->Strings = nullptr;
  // Starting from a null handle makes the firmware create one, which the package list below needs
  // as its driver.
  TRY_STATUS(gBS->InstallMultipleProtocolInterfaces(&Page->DriverHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID,
                                                    &Page->Path, &EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID,
                                                    &Page->Access, nullptr));
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  EFI_STATUS Status = BuildFormPackageList(ListGuid, Ifr, IfrSize, Tables, TableCount, &List);
  if (!EFI_ERROR(Status)) {
    Status = Database->NewPackageList(Database, List, Page->DriverHandle, &Page->Strings);
    FreePool(List);
  }
  if (EFI_ERROR(Status)) {
    Page->Strings = nullptr;
    (void)Uninstall(Page);
  }
  return Status;
}

// Removes the package list before the handle it is bound to. Null fields are skipped, so a page
// whose registration failed can be passed too.
void UnregisterPage(HII_PAGE* Page) {
  if (Page->Strings != nullptr) {
    if (auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>()) (void)Database->RemovePackageList(Database, Page->Strings);
    Page->Strings = nullptr;
  }
  if (Page->DriverHandle != nullptr) (void)Uninstall(Page);
}
