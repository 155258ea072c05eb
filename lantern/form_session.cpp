/*
 * Runs one form call from start to end. ShowForm drops the previous result, computes the layout
 * and either shows an error report or builds the menu, picks the highlight and enters the key
 * loop. Each pass of the loop paints, waits for a key or the form's refresh event, and hands the
 * key to OnScanCode or OnCharacter, whose NEXT says whether to stay, repaint the frame too, or
 * return. The state of the call is in a SESSION on the stack; gEngine carries what later calls
 * need.
 */
#include "lantern/form_session.h"

#include "lantern/colours.h"
#include "lantern/editor.h"
#include "lantern/engine.h"
#include "lantern/error_report.h"
#include "lantern/frame.h"
#include "lantern/help_column.h"
#include "lantern/hot_key.h"
#include "lantern/key_help.h"
#include "lantern/keys.h"
#include "lantern/menu_painter.h"
#include "lantern/navigation.h"
#include "lantern/numeric_range.h"
#include "lantern/screen_output.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// How the key loop goes on after a key.
enum class NEXT : UINT8 { STAY, REPAINT_ALL, EXIT };

// A numeric whose step is 0 has no amount to move by, so '+' and '-' are ignored on it.
bool Steppable(const MENU_ENTRY& Entry) {
  if (IsDateOrTime(Entry)) return true;
  return Entry.Op.Code() == EFI_IFR_NUMERIC_OP && NumericRangeOf(Entry.Op).Step != 0;
}

// Runs the editor with the key help in its editing form; a cancelled or
// failed edit paints the form again.
NEXT Edit(SESSION* S, STEP Step) {
  // A single step opens no editor, so the key help keeps its normal form. Editing is reset before
  // returning, or the next pass would still paint the editing help.
  S->Editing = Step == STEP::NONE;
  if (S->Editing) PaintKeyHelp(*S);
  const EFI_STATUS Status = EditQuestion(S, Step);
  S->Editing = false;
  return EFI_ERROR(Status) ? NEXT::REPAINT_ALL : NEXT::EXIT;
}

// The first three opcodes have no value to edit here, so choosing one ends the call. A grayed-out
// entry ignores Enter.
NEXT Select(SESSION* S) {
  MENU_ENTRY* E = HighlightedEntry(S);
  if (E == nullptr || E->GrayOut) return NEXT::STAY;
  switch (E->Op.Code()) {
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_RESET_BUTTON_OP:
    case EFI_IFR_REF_OP:
      return NEXT::EXIT;
    default:
      return IsEditable(*E) ? Edit(S, STEP::NONE) : NEXT::STAY;
  }
}

// Movement comes before the modal check, so the highlight still moves in a modal form. An empty
// menu ignores movement but still takes Escape and hot keys.
NEXT OnScanCode(SESSION* S, UINT16 ScanCode) {
  const bool Empty = S->Menu.Count == 0;
  switch (ScanCode) {
    case SCAN_UP:
      if (!Empty) MoveUp(S);
      return NEXT::STAY;
    case SCAN_DOWN:
      if (!Empty) MoveDown(S);
      return NEXT::STAY;
    case SCAN_PAGE_UP:
      if (!Empty) PageUp(S);
      return NEXT::STAY;
    case SCAN_PAGE_DOWN:
      if (!Empty) PageDown(S);
      return NEXT::STAY;
    case SCAN_LEFT:
      if (!Empty) (void)MoveLeft(S);
      return NEXT::STAY;
    case SCAN_RIGHT:
      if (!Empty) (void)MoveRight(S);
      return NEXT::STAY;
    default:
      break;
  }
  // A modal form must be answered: Escape and the hot keys do not leave it.
  if (S->Layout.Modal) return NEXT::STAY;
  if (ScanCode == SCAN_ESC) {
    // Escape does not leave the front page.
    if (S->Layout.Style == DISPLAY_STYLE::FRONT_PAGE) return NEXT::STAY;
    S->Result->Action = FORM_ACTION_LEAVE_FORM;
    return NEXT::EXIT;
  }
  const DISPLAY_HOT_KEY* HotKey = FindHotKey(S->Form, ScanCode);
  if (HotKey == nullptr) return NEXT::STAY;
  // A declined question has left its dialog over the form, hence the full repaint.
  return ConfirmHotKey(HotKey, S->Result) ? NEXT::EXIT : NEXT::REPAINT_ALL;
}

NEXT OnCharacter(SESSION* S, CHAR16 Char) {
  if (S->Menu.Count == 0) return NEXT::STAY;
  MENU_ENTRY* E = HighlightedEntry(S);
  switch (Char) {
    case CHAR_CARRIAGE_RETURN:
      return Select(S);
    case u' ':
      // Space goes through Select as Enter does, so a grayed-out check box stays unchanged.
      return E != nullptr && E->Op.Code() == EFI_IFR_CHECKBOX_OP ? Select(S) : NEXT::STAY;
    case u'+':
    case u'-':
      if (E == nullptr || !IsEditable(*E) || !Steppable(*E)) return NEXT::STAY;
      return Edit(S, Char == u'+' ? STEP::UP : STEP::DOWN);
    case u'D':
    case u'd':
      // PaintHelp set HelpPages earlier in this same pass, so the limit belongs to the help now on
      // screen. With 3 pages HelpPage stops at 2.
      if (S->HelpPage + 1 < S->HelpPages) ++S->HelpPage;
      return NEXT::STAY;
    case u'U':
    case u'u':
      if (S->HelpPage > 0) --S->HelpPage;
      return NEXT::STAY;
    case u'^':
      MoveUp(S);
      return NEXT::STAY;
    case u'v':
    case u'V':
      MoveDown(S);
      return NEXT::STAY;
    default:
      return NEXT::STAY;
  }
}

EFI_STATUS RunKeyLoop(SESSION* S) {
  bool RepaintAll = true;
  for (;;) {
    // The frame comes first because it may clear the whole area, which would wipe a menu painted
    // before it. After NEXT::STAY the frame is left alone, while the menu, key help and help are
    // painted again.
    if (RepaintAll) PaintFrame(*S);
    RepaintAll = false;
    NoteHighlight(S);
    EFI_STATUS Status = PaintMenu(S);
    // A repaired value ends the call; the browser applies it and calls again.
    if (Status == EFI_NOT_FOUND) return EFI_SUCCESS;
    if (EFI_ERROR(Status)) return Status;
    PaintKeyHelp(*S);
    PaintHelp(S);
    EFI_INPUT_KEY Key = {};
    bool Refreshed = false;
    if (EFI_ERROR(ReadKeyOrEvent(S->Form->RefreshEvent, &Key, &Refreshed))) return EFI_DEVICE_ERROR;
    // The refresh event ends the call with no action; ReEnter makes the next call restore the
    // highlight from the memory.
    if (Refreshed) {
      gEngine.ReEnter = true;
      S->Result->Action = FORM_ACTION_NONE;
      return EFI_SUCCESS;
    }
    // A key with a scan code goes to OnScanCode even if it also carries a character.
    const NEXT Next = Key.ScanCode != SCAN_NULL ? OnScanCode(S, Key.ScanCode) : OnCharacter(S, Key.UnicodeChar);
    if (Next == NEXT::EXIT) return EFI_SUCCESS;
    RepaintAll = Next == NEXT::REPAINT_ALL;
  }
}

// The handle and GUID are copied, so nothing here points into the caller's form after the call.
void RememberForm(const DISPLAY_FORM* Form) {
  gEngine.LastForm = {Form->HiiHandle, Form->FormSetGuid, true};
}

}  // namespace

EFI_STATUS ShowForm(DISPLAY_FORM* Form, DISPLAY_RESULT* Result) {
  if (Form == nullptr || Result == nullptr) return EFI_INVALID_PARAMETER;
  // The browser may use the last result's buffer until this point. It must be released before
  // anything in this call can fill a new one.
  ReleaseLastResult();
  *Result = {};
  const UINTN HotKeys = CountHotKeys(Form);
  SESSION S = {};
  S.Form = Form;
  S.Result = Result;
  const DISPLAY_STYLE Style = DetectDisplayStyle(Form, &S.Banners);
  EFI_STATUS Status = ComputeLayout(Form->Area, HotKeys, Style, (Form->Flags & DISPLAY_FORM_MODAL) != 0, &S.Layout);
  // The status is tested before the layout error, so a report is shown even when the area is
  // unusable; the dialog then gets an empty layout.
  if (Form->Status != 0) {
    // A report needs no menu; its dialog centres in the area when it is sound.
    gEngine.Layout = EFI_ERROR(Status) ? LAYOUT{} : S.Layout;
    ShowErrorReport(Form, Result);
    SetAttribute(ATTR_HIGHLIGHT);
    return EFI_SUCCESS;
  }
  if (EFI_ERROR(Status)) return EFI_INVALID_PARAMETER;
  gEngine.Layout = S.Layout;
  Status = BuildMenu(Form, S.Layout, &S.Menu);
  if (EFI_ERROR(Status)) return Status;
  ChooseInitialHighlight(&S);
  Status = RunKeyLoop(&S);
  SetAttribute(ATTR_HIGHLIGHT);
  // The form is remembered even when the key loop failed, since it may already have been painted.
  RememberForm(Form);
  FreeMenu(&S.Menu);
  return Status;
}

// The attribute is set first because the console clears to the current background colour.
// Forgetting the last form and setting ClearScreen make the next ShowForm start from a blank area.
void CloseDisplay() {
  ReleaseLastResult();
  SetAttribute(ATTR_HIGHLIGHT);
  (void)gST->ConOut->ClearScreen(gST->ConOut);
  gEngine.ClearScreen = true;
  gEngine.LastForm = {};
}
