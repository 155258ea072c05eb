// Hot keys of a form: finding the one a key stands for, and asking the user
// to confirm what it does when it discards, loads defaults, saves, resets or
// exits.
#pragma once

#include "platform/browser/display_records.h"
#include "platform/runtime/str16.h"

// The form's hot key with this scan code; nullptr when none.
DISPLAY_HOT_KEY* FindHotKey(const DISPLAY_FORM* Form, UINT16 ScanCode);
UINTN CountHotKeys(const DISPLAY_FORM* Form);

// True when the hot key's action goes to the browser: at once for actions
// without those bits, after a Y for the others; the result then holds the
// action (and the default store for FORM_ACTION_DEFAULT).
bool ConfirmHotKey(const DISPLAY_HOT_KEY* HotKey, DISPLAY_RESULT* Result);

// The question the confirmation asks for Action, e.g. "Save configuration
// changes and exit?"; false when out of memory.
[[nodiscard]] bool BuildHotKeyQuestion(UINT32 Action, STRING_BUILDER* Question);
