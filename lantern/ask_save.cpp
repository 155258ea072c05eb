/*
 * Repeats the save question until a key settles it: Esc, or the first character of the yes or no
 * message.
 */
#include "lantern/ask_save.h"

#include "lantern/dialog.h"
#include "lantern/keys.h"
#include "lantern/messages.h"
#include "platform/browser/display_records.h"
#include "platform/runtime/firmware.h"

UINTN AskSaveChanges() {
  // A key still pending belongs to what came before the question.
  EFI_INPUT_KEY Key = {};
  (void)gST->ConIn->ReadKeyStroke(gST->ConIn, &Key);
  const CHAR16* Lines[] = {u"", Message(DISPLAY_TEXT::CHANGES_NOT_SAVED), Message(DISPLAY_TEXT::SAVE_AND_EXIT), u""};
  while (!EFI_ERROR(ShowDialog(&Key, Lines, sizeof(Lines) / sizeof(Lines[0])))) {
    if (Key.ScanCode == SCAN_ESC) break;
    if (MatchesFirstCharacter(Key, Message(DISPLAY_TEXT::YES))) return FORM_ACTION_SUBMIT;
    if (MatchesFirstCharacter(Key, Message(DISPLAY_TEXT::NO))) return FORM_ACTION_DISCARD;
  }
  // Reached by Esc and also when the dialog fails, so a dead console neither submits nor discards
  // the changes.
  return FORM_ACTION_NONE;
}
