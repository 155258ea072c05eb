// The hot keys the renderer registers through the browser's keys protocol
// (F9 and F10 in Lantern); every DISPLAY_FORM lists them. They belong to the
// browser driver and live as long as it does.
#pragma once

#include "browser/forms/arena.h"
#include "platform/runtime/list.h"
#include "platform/uefi/protocols/simple_text_input.h"

// A key of the same scan code and character replaces the earlier one; Action
// 0 takes the key away. The help text is copied.
EFI_STATUS AddHotKey(const EFI_INPUT_KEY* Key, UINT32 Action, UINT16 DefaultId, const CHAR16* HelpString);
// Appends a DISPLAY_HOT_KEY per key to HotKeys, records in the arena.
EFI_STATUS ListHotKeys(ARENA& Arena, LIST_ENTRY* HotKeys);
