// The browser's hot-key extension. This system calls two of its slots; the
// others keep their places in the table, take no arguments and answer
// EFI_UNSUPPORTED.
#pragma once

#include "platform/uefi/protocols/simple_text_input.h"

using FORM_BROWSER_KEYS_RESERVED = EFI_STATUS(EFIAPI*)();

struct FORM_BROWSER_KEYS_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xa770c357, 0xb693, 0x4e6d, {0xa6, 0xcf, 0xd2, 0x1c, 0x72, 0x8e, 0x55, 0x0b}};
  FORM_BROWSER_KEYS_RESERVED Slot0;
  FORM_BROWSER_KEYS_RESERVED Slot1;
  // The browser copies HelpString and lists the key in every DISPLAY_FORM.
  EFI_STATUS(EFIAPI* AddHotKey)(EFI_INPUT_KEY* KeyData, UINT32 Action, UINT16 DefaultId,
                                const CHAR16* HelpString);
  FORM_BROWSER_KEYS_RESERVED Slot3;
  FORM_BROWSER_KEYS_RESERVED Slot4;
  FORM_BROWSER_KEYS_RESERVED Slot5;
  FORM_BROWSER_KEYS_RESERVED Slot6;
  FORM_BROWSER_KEYS_RESERVED Slot7;
  FORM_BROWSER_KEYS_RESERVED Slot8;
  FORM_BROWSER_KEYS_RESERVED Slot9;
  // Whether a saved change asked for a reset.
  BOOLEAN(EFIAPI* IsResetPending)();
};
static_assert(sizeof(FORM_BROWSER_KEYS_PROTOCOL) == 88);
static_assert(__builtin_offsetof(FORM_BROWSER_KEYS_PROTOCOL, AddHotKey) == 16);
static_assert(__builtin_offsetof(FORM_BROWSER_KEYS_PROTOCOL, IsResetPending) == 80);
