/*
 * Finds the hot key for a scan code and decides whether its action reaches the browser.
 * ConfirmHotKey passes harmless actions at once; for the others it builds a question from PARTS
 * and repeats the dialog until it is answered. The result is written only after that, so a refused
 * key leaves it unchanged.
 */
#include "lantern/hot_key.h"

#include "lantern/dialog.h"
#include "lantern/keys.h"
#include "lantern/messages.h"
#include "platform/runtime/list.h"

namespace {

// These are the same five bits as in PARTS. A bit added here alone would be confirmed with a
// question that does not mention it.
constexpr UINT32 CONFIRMED_ACTIONS =
    FORM_ACTION_DISCARD | FORM_ACTION_DEFAULT | FORM_ACTION_SUBMIT | FORM_ACTION_RESET | FORM_ACTION_EXIT;

struct PART {
  UINT32 Bit;
  DISPLAY_TEXT First;  // as the question starts with it
  DISPLAY_TEXT Later;  // after " and "
};

// The row order is the order in the question. Discard is first and so never follows " and ", which
// is why both its texts are the same.
constexpr PART PARTS[] = {
    {FORM_ACTION_DISCARD, DISPLAY_TEXT::DISCARD_CHANGES, DISPLAY_TEXT::DISCARD_CHANGES},
    {FORM_ACTION_DEFAULT, DISPLAY_TEXT::LOAD_DEFAULTS, DISPLAY_TEXT::LOAD_DEFAULTS_LOWER},
    {FORM_ACTION_SUBMIT, DISPLAY_TEXT::SAVE_CHANGES, DISPLAY_TEXT::SAVE_CHANGES_LOWER},
    {FORM_ACTION_RESET, DISPLAY_TEXT::RESET, DISPLAY_TEXT::RESET_LOWER},
    {FORM_ACTION_EXIT, DISPLAY_TEXT::EXIT, DISPLAY_TEXT::EXIT_LOWER},
};

}  // namespace

DISPLAY_HOT_KEY* FindHotKey(const DISPLAY_FORM* Form, UINT16 ScanCode) {
  const LIST_ENTRY* Head = &Form->HotKeys;
  // The list is circular and the head is no record; an empty list's head links to itself. The
  // first match wins.
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) {
    auto* HotKey = BASE_CR(Link, DISPLAY_HOT_KEY, Link);
    if (HotKey->Key != nullptr && HotKey->Key->ScanCode == ScanCode) return HotKey;
  }
  return nullptr;
}

UINTN CountHotKeys(const DISPLAY_FORM* Form) {
  UINTN Count = 0;
  const LIST_ENTRY* Head = &Form->HotKeys;
  for (LIST_ENTRY* Link = Head->ForwardLink; Link != Head; Link = Link->ForwardLink) ++Count;
  return Count;
}

// For default and exit together the text is LOAD_DEFAULTS, AND, EXIT_LOWER and the question mark.
// After a failure Question may hold part of it.
bool BuildHotKeyQuestion(UINT32 Action, STRING_BUILDER* Question) {
  bool First = true;
  for (const PART& Part : PARTS) {
    if ((Action & Part.Bit) == 0) continue;
    if (!First && !Question->TryAppend(Message(DISPLAY_TEXT::AND))) return false;
    if (!Question->TryAppend(Message(First ? Part.First : Part.Later))) return false;
    First = false;
  }
  return Question->TryAppend(Message(DISPLAY_TEXT::QUESTION_MARK));
}

bool ConfirmHotKey(const DISPLAY_HOT_KEY* HotKey, DISPLAY_RESULT* Result) {
  bool Confirmed = (HotKey->Action & CONFIRMED_ACTIONS) == 0;
  if (!Confirmed) {
    STRING_BUILDER Question;
    // Without memory for the question the action counts as refused.
    if (!BuildHotKeyQuestion(HotKey->Action, &Question)) return false;
    const CHAR16* Lines[] = {u"", Question.Text(), Message(DISPLAY_TEXT::CONFIRM_HOT_KEY), u""};
    EFI_INPUT_KEY Key = {};
    // Keys other than the two answers and Escape show the dialog again; a failing dialog leaves
    // the action unconfirmed.
    while (!EFI_ERROR(ShowDialog(&Key, Lines, sizeof(Lines) / sizeof(Lines[0])))) {
      if (MatchesFirstCharacter(Key, Message(DISPLAY_TEXT::YES))) {
        Confirmed = true;
        break;
      }
      if (MatchesFirstCharacter(Key, Message(DISPLAY_TEXT::NO)) || Key.ScanCode == SCAN_ESC) break;
    }
  }
  if (!Confirmed) return false;
  Result->Action = HotKey->Action;
  if ((HotKey->Action & FORM_ACTION_DEFAULT) != 0) Result->DefaultId = HotKey->DefaultId;
  return true;
}
