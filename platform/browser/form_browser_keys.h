// The browser's hot-key extension. This system calls two of its slots; the
// others belong to the browser, keep their places in the table and are never
// called from here.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"

struct FORM_BROWSER_KEYS_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xa770c357, 0xb693, 0x4e6d, {0xa6, 0xcf, 0xd2, 0x1c, 0x72, 0x8e, 0x55, 0x0b}};
  VOID* Slot0;
  VOID* Slot1;
  // The browser copies HelpString and lists the key in every DISPLAY_FORM.
  EFI_STATUS(EFIAPI* AddHotKey)(EFI_INPUT_KEY* KeyData, UINT32 Action, UINT16 DefaultId,
                                const CHAR16* HelpString);
  VOID* Slot3;
  VOID* Slot4;
  VOID* Slot5;
  VOID* Slot6;
  VOID* Slot7;
  VOID* Slot8;
  VOID* Slot9;
  BOOLEAN(EFIAPI* IsResetPending)();
};
static_assert(sizeof(FORM_BROWSER_KEYS_PROTOCOL) == 88);
static_assert(__builtin_offsetof(FORM_BROWSER_KEYS_PROTOCOL, AddHotKey) == 16);
static_assert(__builtin_offsetof(FORM_BROWSER_KEYS_PROTOCOL, IsResetPending) == 80);
