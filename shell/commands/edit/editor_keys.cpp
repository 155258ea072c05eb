/*
 * Turns raw key data into what the editors' command tables and typing code ask for, and reads keys
 * with or without waiting. ControlCodeOf and HasModifiers both see the shift state through
 * ModifiersOf, so they agree on which modifiers count.
 */
#include "shell/commands/edit/editor_keys.h"

#include "platform/runtime/firmware.h"

namespace {

constexpr UINT32 CONTROL = EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;
constexpr UINT32 SHIFT = EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;
constexpr UINT32 MODIFIERS = SHIFT | CONTROL | EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED | EFI_LEFT_LOGO_PRESSED |
                             EFI_RIGHT_LOGO_PRESSED | EFI_MENU_KEY_PRESSED | EFI_SYS_REQ_PRESSED;

UINT32 ModifiersOf(const EFI_KEY_DATA& Key) {
  const UINT32 State = Key.KeyState.KeyShiftState;
  // Without the valid bit the other bits mean nothing, so the key is taken as unmodified.
  return (State & EFI_SHIFT_STATE_VALID) != 0 ? State & MODIFIERS : 0;
}

}  // namespace

UINTN ControlCodeOf(const EFI_KEY_DATA& Key) {
  if (Key.Key.ScanCode != SCAN_NULL) return 0;
  const CHAR16 Char = Key.Key.UnicodeChar;
  const UINT32 Modifiers = ModifiersOf(Key);
  if (Modifiers == 0) return Char < CONTROL_CODE_COUNT ? Char : 0;
  if ((Modifiers & ~CONTROL) != 0) return 0;
  // The letter's place in the alphabet is its code: 's' is 0x73 - 0x61 + 1 = 19.
  if (Char >= u'a' && Char <= u'z') return static_cast<UINTN>(Char) - u'a' + 1;
  if (Char >= u'A' && Char <= u'Z') return static_cast<UINTN>(Char) - u'A' + 1;
  return Char < CONTROL_CODE_COUNT ? Char : 0;
}

BOOLEAN HasModifiers(const EFI_KEY_DATA& Key) {
  UINT32 Modifiers = ModifiersOf(Key);
  const CHAR16 Char = Key.Key.UnicodeChar;
  // Shift stays a modifier on scan-code keys and on control characters such as Tab.
  if (Key.Key.ScanCode == SCAN_NULL && Char >= 0x20 && Char != 0x7F) Modifiers &= ~SHIFT;
  return Modifiers != 0 ? TRUE : FALSE;
}

BOOLEAN ReadWaitingKey(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, EFI_KEY_DATA* Key) {
  if (gBS->CheckEvent(Keys->WaitForKeyEx) != EFI_SUCCESS) return FALSE;
  return Keys->ReadKeyStrokeEx(Keys, Key) == EFI_SUCCESS ? TRUE : FALSE;
}

EFI_STATUS WaitForKey(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Keys, EFI_KEY_DATA* Key) {
  for (;;) {
    UINTN Index = 0;
    const EFI_STATUS Waited = gBS->WaitForEvent(1, &Keys->WaitForKeyEx, &Index);
    if (EFI_ERROR(Waited)) return Waited;
    const EFI_STATUS Read = Keys->ReadKeyStrokeEx(Keys, Key);
    // The event can fire for a keystroke that yields no key data; then the wait starts again.
    if (Read != EFI_NOT_READY) return Read;
  }
}
