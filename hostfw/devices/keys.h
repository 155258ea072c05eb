// Key records as the console hands them out, and the rules that relate the
// two reads (ReadKeyStrokeEx and ReadKeyStroke) and key notification.
#pragma once

#include <optional>

#include "hostfw/devices/devices.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace hostfw {

// A key with a valid shift state (and no toggle state: the console adds its own).
EFI_KEY_DATA CharKey(CHAR16 Char, UINT32 Shift = 0);
EFI_KEY_DATA ScanKey(UINT16 Scan, UINT32 Shift = 0);
// Ctrl with a letter: the lower-case letter and the left-Ctrl shift state, as
// ReadKeyStrokeEx reports it.
EFI_KEY_DATA CtrlKey(char Letter);

// What plain ReadKeyStroke reports for a key: a Ctrl-letter becomes its control
// character (Ctrl-C is 0x0003), everything else keeps its scan code and character.
EFI_INPUT_KEY PlainKey(const EFI_KEY_DATA& Key);

// Whether a key-notify registration (its KeyData) matches a typed key
// (UEFI 2.10, 12.3 RegisterKeyNotify): scan code and character must be equal;
// the shift state counts only when the registration's has
// EFI_SHIFT_STATE_VALID, and the toggle state only when it has
// EFI_TOGGLE_STATE_VALID. The typed key is tried in its Ex form and in its plain
// form (the control character, with or without the Ctrl shift state), so a registration for
// Ctrl-C as 'c' with left Ctrl and one for the character 0x0003 both fire.
// U-Boot tries only the plain form with the Ctrl shift state: there a
// registration for 'c' with Ctrl never fires.
bool KeyNotifyMatches(const EFI_KEY_DATA& Registered, const EFI_KEY_DATA& Typed,
                      KEY_PROFILE Profile = KEY_PROFILE::PC);
// The form of Typed that matched Registered (what its notify function is
// given), or nothing.
std::optional<EFI_KEY_DATA> KeyNotifyMatch(const EFI_KEY_DATA& Registered, const EFI_KEY_DATA& Typed,
                                           KEY_PROFILE Profile = KEY_PROFILE::PC);

}  // namespace hostfw
