/*
 * Keeps the registered hot keys in one global list and lists them for display. AddHotKey removes
 * an existing entry for a key before adding the new one, so there is at most one entry per key.
 * ListHotKeys makes arena records that point back into these entries.
 */
#include "browser/hot_keys.h"

#include "platform/browser/display_records.h"
#include "platform/runtime/str16.h"

namespace {

struct HOT_KEY {
  LIST_ENTRY Link;
  EFI_INPUT_KEY Key;
  UINT32 Action;
  UINT16 DefaultId;
  CHAR16* Help;  // pool
};

constinit LIST_ENTRY gHotKeys = {&gHotKeys, &gHotKeys};

HOT_KEY* HotKeyOf(LIST_ENTRY* Link) { return BASE_CR(Link, HOT_KEY, Link); }

void Forget(HOT_KEY* Key) {
  RemoveEntryList(&Key->Link);
  FreePool(Key->Help);
  FreePool(Key);
}

}  // namespace

EFI_STATUS AddHotKey(const EFI_INPUT_KEY* Key, UINT32 Action, UINT16 DefaultId, const CHAR16* HelpString) {
  if (Key == nullptr || (Action != 0 && HelpString == nullptr)) return EFI_INVALID_PARAMETER;
  for (LIST_ENTRY* Link = gHotKeys.ForwardLink; Link != &gHotKeys; Link = Link->ForwardLink) {
    HOT_KEY* Known = HotKeyOf(Link);
    if (Known->Key.ScanCode != Key->ScanCode || Known->Key.UnicodeChar != Key->UnicodeChar) continue;
    // Forget frees the link the loop stands on, so the loop must end here.
    Forget(Known);
    break;
  }
  if (Action == 0) return EFI_SUCCESS;
  auto* Made = static_cast<HOT_KEY*>(AllocateZeroPool(sizeof(HOT_KEY)));
  if (Made == nullptr) return EFI_OUT_OF_RESOURCES;
  Made->Help = StrDup(HelpString);
  if (Made->Help == nullptr) {
    FreePool(Made);
    return EFI_OUT_OF_RESOURCES;
  }
  Made->Key = *Key;
  Made->Action = Action;
  Made->DefaultId = DefaultId;
  InsertTailList(&gHotKeys, &Made->Link);
  return EFI_SUCCESS;
}

EFI_STATUS ListHotKeys(ARENA& Arena, LIST_ENTRY* HotKeys) {
  for (LIST_ENTRY* Link = gHotKeys.ForwardLink; Link != &gHotKeys; Link = Link->ForwardLink) {
    HOT_KEY* Known = HotKeyOf(Link);
    auto* Listed = Arena.New<DISPLAY_HOT_KEY>();
    if (Listed == nullptr) return EFI_OUT_OF_RESOURCES;
    // Key and help text are shared with the entry, so the record is usable only until AddHotKey
    // replaces or removes that key.
    Listed->Key = &Known->Key;
    Listed->Action = Known->Action;
    Listed->DefaultId = Known->DefaultId;
    Listed->HelpText = Known->Help;
    InsertTailList(HotKeys, &Listed->Link);
  }
  return EFI_SUCCESS;
}
