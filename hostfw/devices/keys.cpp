/*
 * Builds key records and decides which typed keys fire a key notification. A Ctrl-letter has two
 * forms, the letter with a shift state and the control character; PlainKey converts the first into
 * the second, and KeyNotifyMatch tries the forms in the order the profile asks for.
 */
#include "hostfw/devices/keys.h"

namespace hostfw {

EFI_KEY_DATA CharKey(CHAR16 Char, UINT32 Shift) {
  EFI_KEY_DATA Key{};
  Key.Key.UnicodeChar = Char;
  Key.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID | Shift;
  return Key;
}

EFI_KEY_DATA ScanKey(UINT16 Scan, UINT32 Shift) {
  EFI_KEY_DATA Key{};
  Key.Key.ScanCode = Scan;
  Key.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID | Shift;
  return Key;
}

EFI_KEY_DATA CtrlKey(char Letter) {
  char Lower = (Letter >= 'A' && Letter <= 'Z') ? static_cast<char>(Letter - 'A' + 'a') : Letter;
  return CharKey(static_cast<CHAR16>(Lower), EFI_LEFT_CONTROL_PRESSED);
}

namespace {

bool IsCtrlLetter(const EFI_KEY_DATA& Key) {
  UINT32 Shift = Key.KeyState.KeyShiftState;
  CHAR16 Char = Key.Key.UnicodeChar;
  return (Shift & EFI_SHIFT_STATE_VALID) != 0 &&
         (Shift & (EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED)) != 0 && Key.Key.ScanCode == SCAN_NULL &&
         ((Char >= u'a' && Char <= u'z') || (Char >= u'A' && Char <= u'Z'));
}

// The valid bits of Registered alone choose what is compared, so the arguments cannot be swapped.
// States are compared whole: a registration with only EFI_SHIFT_STATE_VALID refuses a key typed
// with Shift reported.
bool Matches(const EFI_KEY_DATA& Registered, const EFI_KEY_DATA& Typed) {
  if (Registered.Key.ScanCode != Typed.Key.ScanCode || Registered.Key.UnicodeChar != Typed.Key.UnicodeChar) {
    return false;
  }
  if ((Registered.KeyState.KeyShiftState & EFI_SHIFT_STATE_VALID) != 0 &&
      Registered.KeyState.KeyShiftState != Typed.KeyState.KeyShiftState) {
    return false;
  }
  if ((Registered.KeyState.KeyToggleState & EFI_TOGGLE_STATE_VALID) != 0 &&
      Registered.KeyState.KeyToggleState != Typed.KeyState.KeyToggleState) {
    return false;
  }
  return true;
}

}  // namespace

EFI_INPUT_KEY PlainKey(const EFI_KEY_DATA& Key) {
  EFI_INPUT_KEY Plain = Key.Key;
  // The low five bits are the same for both cases: 'z' (0x7A) and 'Z' (0x5A) both give 0x1A.
  if (IsCtrlLetter(Key)) Plain.UnicodeChar = static_cast<CHAR16>(Key.Key.UnicodeChar & 0x1F);
  return Plain;
}

std::optional<EFI_KEY_DATA> KeyNotifyMatch(const EFI_KEY_DATA& Registered, const EFI_KEY_DATA& Typed,
                                           KEY_PROFILE Profile) {
  EFI_KEY_DATA PlainForm = Typed;
  PlainForm.Key = PlainKey(Typed);
  if (Profile == KEY_PROFILE::UBOOT) {
    if (Matches(Registered, PlainForm)) return PlainForm;
    return std::nullopt;
  }
  if (Matches(Registered, Typed)) return Typed;
  // For other keys the plain form equals Typed. Going on would also clear their modifiers below,
  // so that Alt-x would match a registration for a bare x.
  if (!IsCtrlLetter(Typed)) return std::nullopt;
  // The control character is matched with the Ctrl shift state and without it.
  if (Matches(Registered, PlainForm)) return PlainForm;
  PlainForm.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID;
  if (Matches(Registered, PlainForm)) return PlainForm;
  return std::nullopt;
}

bool KeyNotifyMatches(const EFI_KEY_DATA& Registered, const EFI_KEY_DATA& Typed, KEY_PROFILE Profile) {
  return KeyNotifyMatch(Registered, Typed, Profile).has_value();
}

}  // namespace hostfw
