/*
 * Implements the entry points other drivers call to show forms and to reach the values being
 * edited. Each SendForm call runs a session of its own, created with the session current at that
 * moment as its outer one, so calls made from within a running form nest. BrowserCallback and
 * FormsPackageChanged start at the current session and follow that chain outward.
 */
#include "browser/form_browser.h"

#include "browser/browser_log.h"
#include "browser/form_set_loader.h"
#include "browser/forms/form_set_parser.h"
#include "browser/hot_keys.h"
#include "browser/session.h"
#include "browser/storage.h"
#include "platform/browser/form_renderer.h"
#include "platform/runtime/protocol_lookup.h"

namespace {

// The first handle whose package list holds the form set.
EFI_HII_HANDLE HandleWith(EFI_HII_HANDLE* Handles, UINTN Count, const EFI_GUID* Guid) {
  // With no form set named, the first handle is taken without looking into its package list.
  if (Guid == nullptr) return Handles[0];
  for (UINTN I = 0; I < Count; ++I) {
    UINT8* Bytes = nullptr;
    UINTN Size = 0;
    // A list that cannot be exported is passed over, so one stale handle does not hide a form set
    // in a later one.
    if (EFI_ERROR(ExportPackageList(Handles[I], &Bytes, &Size))) continue;
    POOL_PTR<UINT8> Owner(Bytes);
    if (HoldsFormSet(Bytes, Size, *Guid)) return Handles[I];
  }
  return nullptr;
}

EFI_STATUS EFIAPI SendForm(const EFI_FORM_BROWSER2_PROTOCOL* This, EFI_HII_HANDLE* Handles, UINTN HandleCount,
                           EFI_GUID* FormSetGuid, EFI_FORM_ID FormId, const EFI_SCREEN_DESCRIPTOR* ScreenDimensions,
                           EFI_BROWSER_ACTION_REQUEST* ActionRequest) {
  if (This == nullptr || Handles == nullptr || HandleCount == 0) return EFI_INVALID_PARAMETER;
  // Set before anything can fail, so the caller reads a defined action on every later return.
  if (ActionRequest != nullptr) *ActionRequest = EFI_BROWSER_ACTION_REQUEST_NONE;
  // Located now, not at start: the renderer is a driver of its own that may
  // come after the browser.
  auto* Renderer = LocateOrNull<FORM_RENDERER_PROTOCOL>();
  if (Renderer == nullptr) {
    LOG_LINE().Text(u"no form renderer: forms cannot be shown");
    return EFI_UNSUPPORTED;
  }
  EFI_HII_HANDLE Handle = HandleWith(Handles, HandleCount, FormSetGuid);
  if (Handle == nullptr) return EFI_NOT_FOUND;
  POOL_PTR<SESSION> Session(PoolNew<SESSION>(CurrentSession(), Renderer, ScreenDimensions));
  if (!Session) return EFI_OUT_OF_RESOURCES;
  EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  const EFI_STATUS Status = Session->Run(Handle, FormSetGuid, FormId, &Request);
  // Handed over even when Run failed, together with its status.
  if (ActionRequest != nullptr) *ActionRequest = Request;
  return Status;
}

// ResultsData may be null only when retrieving, where ResultsDataSize is still required.
EFI_STATUS EFIAPI BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL* This, UINTN* ResultsDataSize,
                                  EFI_STRING ResultsData, BOOLEAN RetrieveData, const EFI_GUID* VariableGuid,
                                  const CHAR16* VariableName) {
  if (This == nullptr || ResultsDataSize == nullptr || (!RetrieveData && ResultsData == nullptr)) {
    return EFI_INVALID_PARAMETER;
  }
  // The current form set first, then the others open on the way to it, then
  // those of the SendForm calls this one runs inside.
  STORAGE* Storage = nullptr;
  for (SESSION* Session = CurrentSession(); Session != nullptr && Storage == nullptr; Session = Session->Outer()) {
    // The walk cannot be stopped from inside the lambda; the null test keeps the first match and
    // ignores the later form sets.
    Session->ForEachOpenFormSet([&](FORM_SET* FormSet) {
      if (Storage == nullptr) Storage = FindStoreForCallback(FormSet, VariableGuid, VariableName);
    });
  }
  if (Storage == nullptr) return EFI_NOT_FOUND;
  return RetrieveData ? ReadStoreText(Storage, ResultsDataSize, ResultsData) : WriteStoreText(Storage, ResultsData);
}

EFI_STATUS EFIAPI AddHotKeySlot(EFI_INPUT_KEY* KeyData, UINT32 Action, UINT16 DefaultId, const CHAR16* HelpString) {
  return AddHotKey(KeyData, Action, DefaultId, HelpString);
}

BOOLEAN EFIAPI IsResetPendingSlot() { return IsResetPending() ? TRUE : FALSE; }

// Fills the unsupported slots, so calling one gets an error instead of jumping through a null
// pointer.
EFI_STATUS EFIAPI Reserved() { return EFI_UNSUPPORTED; }

}  // namespace

// Constant-initialized, so the function pointers are in place before any code runs.
constinit EFI_FORM_BROWSER2_PROTOCOL gFormBrowser = {SendForm, BrowserCallback};

// Position decides which function a caller reaches: AddHotKeySlot must stay third and
// IsResetPendingSlot eleventh.
constinit FORM_BROWSER_KEYS_PROTOCOL gFormBrowserKeys = {
    Reserved, Reserved, AddHotKeySlot, Reserved, Reserved, Reserved, Reserved,
    Reserved, Reserved, Reserved,      IsResetPendingSlot,
};

// Outer sessions are told as well, since their form sets are still open beneath the current one.
EFI_STATUS EFIAPI FormsPackageChanged(UINT8, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE Handle,
                                      EFI_HII_DATABASE_NOTIFY_TYPE) {
  for (SESSION* Session = CurrentSession(); Session != nullptr; Session = Session->Outer()) {
    Session->PackagesChanged(Handle);
  }
  return EFI_SUCCESS;
}
