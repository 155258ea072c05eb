// The engine's own texts: two string packages (the form display's and the
// popup service's), each in English and French. They are registered and read
// once at start, in the platform's language; a text that cannot be read
// shows as "!".
#pragma once

#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"

extern EFI_HII_STRING_PROTOCOL* gLanternHiiString;

enum class DISPLAY_TEXT : EFI_STRING_ID {
  CONFIGURATION_CHANGED = 2,
  ESC_EXIT,
  MOVE_HIGHLIGHT,
  SELECT_ENTRY,
  ADJUST_VALUE,
  COMPLETE_ENTRY,
  EXIT_ENTRY,
  HEX_INPUTS,
  DECIMAL_INPUTS,
  MOVE_SELECTION_UP,
  MOVE_SELECTION_DOWN,
  TOGGLE_CHECKBOX,
  DATE_TIME_FAIL,
  MORE_DOWN,
  MORE_UP,
  F10_SAVE,
  F9_DEFAULTS,
  FAILED_TO_SAVE,
  BROWSER_ERROR,
  FORM_NOT_FOUND,
  FORM_SUPPRESSED,
  DEVICE_PATH_FAILED,
  NO_SUBMIT_IF_FAILED,
  RECONNECT_REQUIRED,
  RECONNECT_FAILED,
  RECONNECT_CONFIRM,
  DISCARD_OR_GOTO,
  DISCARD_OR_CHECK,
  SAVE_OR_DISCARD,
  ANSWER_DISCARD,
  ANSWER_GOTO,
  ANSWER_CHECK,
  ANSWER_NO,
  ANSWER_YES,
  PRESS_ENTER,
  DISCARD_CHANGES,
  LOAD_DEFAULTS,
  SAVE_CHANGES,
  RESET,
  EXIT,
  LOAD_DEFAULTS_LOWER,
  SAVE_CHANGES_LOWER,
  RESET_LOWER,
  EXIT_LOWER,
  AND,
  QUESTION_MARK,
  CONFIRM_HOT_KEY,
  CHANGES_NOT_SAVED,
  SAVE_AND_EXIT,
  YES,
  NO,
  TYPE_DATA,
  PASSWORD_UNSUPPORTED,
  TYPE_PASSWORD,
  INCORRECT_PASSWORD,
  NEW_PASSWORD,
  CONFIRM_PASSWORD,
  PASSWORDS_DIFFER,
  ENTER_ENOUGH,
  VALUE_MISMATCH,
  LAST = VALUE_MISMATCH,
};

enum class POPUP_TEXT : EFI_STRING_ID {
  INFO = 2,
  WARNING,
  ERROR,
  OK_BUTTON,
  CANCEL_BUTTON,
  YES_BUTTON,
  NO_BUTTON,
  LAST = NO_BUTTON,
};

// Locates the HII services, registers both packages and reads every text.
// EFI_UNSUPPORTED without the HII string and database services.
EFI_STATUS LoadMessages();
// Frees the texts and removes the packages.
void UnloadMessages();

const CHAR16* Message(DISPLAY_TEXT Id);
const CHAR16* Message(POPUP_TEXT Id);

// The language a package list's texts are read in: the platform's language
// when the list has it, else its first. Pool memory the caller frees;
// nullptr when the list has no languages.
CHAR8* FormLanguage(EFI_HII_HANDLE HiiHandle);
// A pool copy of a string of a package list in that language, owned by the
// caller; nullptr for id 0 or a missing string.
CHAR16* FormString(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Id);
