// Portico's entry: the setup front page as the firmware starts it. It sets up
// its pages, puts the console in the setup mode, connects every device and
// refreshes the automatic boot options, shows the front page through the
// form browser, and on the way out resets when asked, puts the console back
// and removes everything it registered.
#include "platform/runtime/entry.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/boot_logo.h"
#include "platform/uefi/protocols/form_browser2.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "portico/bootlib/auto_boot_options.h"
#include "portico/bootlib/connect_all.h"
#include "portico/bootlib/status_codes.h"
#include "portico/console_mode.h"
#include "portico/console_text.h"
#include "portico/font_package.h"
#include "portico/front_page.h"
#include "portico/messages.h"
#include "portico/pages.h"
#include "portico/reset_prompt.h"

namespace {

// The firmware no longer shows its logo once setup owns the screen.
void ForgetBootLogo() {
  if (auto* Logo = LocateOrNull<BOOT_LOGO_PROTOCOL>()) (void)Logo->SetBootLogo(Logo, nullptr, 0, 0, 0, 0);
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  SetUpPages();
  (void)gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  (void)gST->ConOut->ClearScreen(gST->ConOut);
  EFI_HII_HANDLE Font = nullptr;
  (void)AddFontPackage(&Font);
  (void)AddMessages();
  RememberBootConsoleMode();
  (void)SwitchConsoleMode(SETUP_CONSOLE_MODE);
  ReportProgress(EFI_SOFTWARE_DXE_BS_DRIVER | EFI_SW_PC_USER_SETUP);
  ConnectAllControllers();
  (void)RefreshAutoBootOptions();
  ForgetBootLogo();

  EFI_STATUS Status = EFI_NOT_FOUND;
  bool ResetRequested = false;
  if (auto* Browser = LocateOrNull<EFI_FORM_BROWSER2_PROTOCOL>()) {
    Status = ShowFrontPage(Browser, &ResetRequested);
  } else if (POOL_PTR<CHAR16> Text(MessageText(FP_NO_BROWSER)); Text) {
    PrintAtCursor(Text.Get());
  }
  if (ResetRequested) PromptForReset();

  (void)SwitchConsoleMode(BootConsoleMode());
  RemoveMessages();
  RemoveFontPackage(Font);
  TearDownPages();
  return Status;
}
