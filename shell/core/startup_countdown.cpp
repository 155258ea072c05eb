/*
 * Counts down on the console in one-second stalls, polling for a key after each one, and turns the
 * outcome into a run-or-skip answer.
 */
#include "shell/core/startup_countdown.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/core/core_message.h"
#include "shell/core/core_state.h"
#include "shell/core/core_strings.h"
#include "shell/lib/print.h"

BOOLEAN RunStartupCountdown(UINTN Seconds, BOOLEAN PollKeys) {
  (void)gST->ConOut->EnableCursor(gST->ConOut, FALSE);
  EFI_INPUT_KEY Key = {SCAN_NULL, 0};
  bool KeyRead = false;
  for (UINTN Left = Seconds; Left > 0 && !KeyRead; --Left) {
    // The line is rewritten in place each second.
    (void)PrintMessageAt(0, gST->ConOut->Mode->CursorRow, nullptr, gShellCore.ShellHiiHandle,
                         STR_SHELL_STARTUP_COUNTDOWN, static_cast<UINT32>(Left));
    (void)gBS->Stall(1000000);
    // The poll follows the stall, so a key takes effect at the end of the current second.
    if (PollKeys) KeyRead = !EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  }
  PrintCoreMessage(STR_SHELL_CRLF);
  (void)gST->ConOut->EnableCursor(gST->ConOut, TRUE);
  // With Seconds at 0 the loop never runs, KeyRead stays false and the answer is TRUE.
  return !(KeyRead && Key.ScanCode == SCAN_ESC && Key.UnicodeChar == 0);
}
