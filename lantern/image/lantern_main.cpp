// Lantern's entry: a boot-service driver that reads its texts, installs the
// form renderer and the HII popup service on a handle of its own, and offers
// the browser its two hot keys. Unloading undoes all of it.
#include "lantern/ask_save.h"
#include "lantern/engine.h"
#include "lantern/form_session.h"
#include "lantern/messages.h"
#include "lantern/popup_service.h"
#include "platform/browser/form_browser_keys.h"
#include "platform/browser/form_renderer.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/loaded_image.h"

namespace {

EFI_STATUS EFIAPI ShowFormSlot(DISPLAY_FORM* Form, DISPLAY_RESULT* Result) { return ShowForm(Form, Result); }
VOID EFIAPI CloseDisplaySlot() { CloseDisplay(); }
UINTN EFIAPI AskSaveChangesSlot() { return AskSaveChanges(); }

// The protocol database keeps the address of each table, and UninstallProtocolInterface finds an
// interface by that same address, so both tables must stay in place for as long as the driver is
// loaded.
constinit FORM_RENDERER_PROTOCOL gRenderer = {ShowFormSlot, CloseDisplaySlot, AskSaveChangesSlot};
constinit EFI_HII_POPUP_PROTOCOL gPopup = {EFI_HII_POPUP_PROTOCOL_REVISION, CreatePopup};
// Null means that nothing is installed. The first install makes the handle and writes it here; the
// second finds it set and adds its protocol to the same handle.
constinit EFI_HANDLE gServiceHandle = nullptr;
// The browser may keep the key records it is given.
constinit EFI_INPUT_KEY gSaveKey = {SCAN_F10, 0};
constinit EFI_INPUT_KEY gDefaultsKey = {SCAN_F9, 0};

// Takes the popup service down first and then the renderer. If the renderer is refused, because
// somebody still holds it, the popup service is put back and the handle kept, so a failed unload
// leaves the driver working and can be tried again.
EFI_STATUS Uninstall() {
  if (gServiceHandle == nullptr) return EFI_SUCCESS;
  EFI_STATUS Status = gBS->UninstallProtocolInterface(gServiceHandle, &EFI_HII_POPUP_PROTOCOL::GUID, &gPopup);
  if (EFI_ERROR(Status)) return Status;
  Status = gBS->UninstallProtocolInterface(gServiceHandle, &FORM_RENDERER_PROTOCOL::GUID, &gRenderer);
  if (EFI_ERROR(Status)) {
    (void)gBS->InstallProtocolInterface(&gServiceHandle, &EFI_HII_POPUP_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &gPopup);
    return Status;
  }
  // The handle ceases to exist with its last protocol, so the stale value must go; it also makes
  // another call succeed at once.
  gServiceHandle = nullptr;
  return EFI_SUCCESS;
}

// Callers take the protocols down before this, since calls coming in through them would need the
// texts and the engine state dropped here.
void ForgetState() {
  ReleaseLastResult();
  ForgetHighlight(&gEngine.Highlight);
  UnloadMessages();
}

// An error returned from here makes UnloadImage keep the image in memory, which is needed while a
// protocol still points into it.
EFI_STATUS EFIAPI Unload(EFI_HANDLE) {
  EFI_STATUS Status = Uninstall();
  if (EFI_ERROR(Status)) return Status;
  ForgetState();
  return EFI_SUCCESS;
}

// Without the browser's keys protocol there are simply no F9 and F10.
void RegisterHotKeys() {
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&FORM_BROWSER_KEYS_PROTOCOL::GUID, nullptr, &Interface))) return;
  auto* Keys = static_cast<FORM_BROWSER_KEYS_PROTOCOL*>(Interface);
  (void)Keys->AddHotKey(&gSaveKey, FORM_ACTION_SUBMIT, 0, Message(DISPLAY_TEXT::F10_SAVE));
  (void)Keys->AddHotKey(&gDefaultsKey, FORM_ACTION_DEFAULT, 0, Message(DISPLAY_TEXT::F9_DEFAULTS));
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  // The texts come first because the hot keys registered below need them. A failure here has
  // nothing to undo.
  EFI_STATUS Status = LoadMessages();
  if (EFI_ERROR(Status)) return Status;
  gEngine.ClearScreen = true;
  Status =
      gBS->InstallProtocolInterface(&gServiceHandle, &FORM_RENDERER_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &gRenderer);
  if (!EFI_ERROR(Status)) {
    Status =
        gBS->InstallProtocolInterface(&gServiceHandle, &EFI_HII_POPUP_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, &gPopup);
    // Both services are offered or neither is: the renderer just installed goes away again when
    // the popup service cannot join it.
    if (EFI_ERROR(Status)) {
      (void)gBS->UninstallProtocolInterface(gServiceHandle, &FORM_RENDERER_PROTOCOL::GUID, &gRenderer);
      gServiceHandle = nullptr;
    }
  }
  if (EFI_ERROR(Status)) {
    ForgetState();
    return Status;
  }
  VOID* Loaded = nullptr;
  // Set only after both installs succeeded. If the loaded image protocol cannot be had, the driver
  // still runs but has no unload handler.
  if (!EFI_ERROR(gBS->HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Loaded))) {
    static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Loaded)->Unload = Unload;
  }
  RegisterHotKeys();
  return EFI_SUCCESS;
}
