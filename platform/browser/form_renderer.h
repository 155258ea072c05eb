// The protocol the display engine installs for the firmware's form browser.
// Its operations take no This: one engine serves one browser.
#pragma once

#include "platform/browser/display_records.h"

struct FORM_RENDERER_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x9bbe29e9, 0xfda1, 0x41ec, {0xad, 0x52, 0x45, 0x22, 0x13, 0x74, 0x2d, 0x2e}};
  // Paints Form and runs the key loop until the user selected, changed or left;
  // EFI_SUCCESS also after showing an error report.
  EFI_STATUS(EFIAPI* ShowForm)(DISPLAY_FORM* Form, DISPLAY_RESULT* Result);
  // Clears the screen; the next ShowForm repaints everything.
  VOID(EFIAPI* CloseDisplay)();
  // FORM_ACTION_SUBMIT, FORM_ACTION_DISCARD or FORM_ACTION_NONE.
  UINTN(EFIAPI* AskSaveChanges)();
};
static_assert(sizeof(FORM_RENDERER_PROTOCOL) == 24);
static_assert(__builtin_offsetof(FORM_RENDERER_PROTOCOL, CloseDisplay) == 8);
static_assert(__builtin_offsetof(FORM_RENDERER_PROTOCOL, AskSaveChanges) == 16);
