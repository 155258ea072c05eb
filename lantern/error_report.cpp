/*
 * Turns a form's nonzero status into a dialog. ShowErrorReport takes the text from the failing
 * check, else from the browser's ErrorText, else from a default for the status. The status then
 * decides how the dialog ends: a question whose answer goes into the result's action, a warning
 * that counts down, or a plain message. The last two leave the result untouched.
 */
#include "lantern/error_report.h"

#include "lantern/dialog.h"
#include "lantern/keys.h"
#include "lantern/messages.h"
#include "lantern/number_text.h"
#include "lantern/opcode_view.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

// The time-out byte follows the two-byte opcode header and the two-byte message id that
// CheckMessage reads at offset 2.
constexpr UINTN WARNING_TIMEOUT_OFFSET = 4;
constexpr UINT64 ONE_SECOND = 10000000;  // in the 100 ns units of SetTimer

struct CHOICE {
  UINT32 Status;
  DISPLAY_TEXT Prompt;
  DISPLAY_TEXT Discard;  // the answer that discards
  DISPLAY_TEXT Go;       // the answer that goes back to the form
};

// A status without a row here gets a message and no question. In the last row the question is save
// or discard, so No discards and Yes gives FORM_ACTION_GOTO.
constexpr CHOICE CHOICES[] = {
    {DISPLAY_STATUS_SAVE_FAILED, DISPLAY_TEXT::DISCARD_OR_GOTO, DISPLAY_TEXT::ANSWER_DISCARD,
     DISPLAY_TEXT::ANSWER_GOTO},
    {DISPLAY_STATUS_SUBMIT_REFUSED, DISPLAY_TEXT::DISCARD_OR_CHECK, DISPLAY_TEXT::ANSWER_DISCARD,
     DISPLAY_TEXT::ANSWER_CHECK},
    {DISPLAY_STATUS_RECONNECT_CHANGES_PENDING, DISPLAY_TEXT::SAVE_OR_DISCARD, DISPLAY_TEXT::ANSWER_NO,
     DISPLAY_TEXT::ANSWER_YES},
};

DISPLAY_TEXT DefaultMessage(UINT32 Status) {
  switch (Status) {
    case DISPLAY_STATUS_SAVE_FAILED:
      return DISPLAY_TEXT::FAILED_TO_SAVE;
    case DISPLAY_STATUS_FORM_NOT_FOUND:
      return DISPLAY_TEXT::FORM_NOT_FOUND;
    case DISPLAY_STATUS_FORM_SUPPRESSED:
      return DISPLAY_TEXT::FORM_SUPPRESSED;
    case DISPLAY_STATUS_DEVICE_PATH_FAILED:
      return DISPLAY_TEXT::DEVICE_PATH_FAILED;
    case DISPLAY_STATUS_SUBMIT_REFUSED:
      return DISPLAY_TEXT::NO_SUBMIT_IF_FAILED;
    case DISPLAY_STATUS_RECONNECT_REQUIRED:
      return DISPLAY_TEXT::RECONNECT_REQUIRED;
    case DISPLAY_STATUS_RECONNECT_FAILED:
      return DISPLAY_TEXT::RECONNECT_FAILED;
    case DISPLAY_STATUS_RECONNECT_CHANGES_PENDING:
      return DISPLAY_TEXT::RECONNECT_CONFIRM;
    default:
      return DISPLAY_TEXT::BROWSER_ERROR;
  }
}

// The failing check's own message, when the focus is that check.
CHAR16* CheckMessage(const DISPLAY_FORM* Form) {
  // The focus must fit the status, or the bytes at offset 2 would be read from an unrelated
  // opcode. The caller owns the returned string and frees it.
  const OPCODE_VIEW Op = OPCODE_VIEW::Of(Form->Focus);
  const bool Fits = (Form->Status == DISPLAY_STATUS_NO_SUBMIT_IF && Op.Code() == EFI_IFR_NO_SUBMIT_IF_OP) ||
                    (Form->Status == DISPLAY_STATUS_INCONSISTENT_IF && Op.Code() == EFI_IFR_INCONSISTENT_IF_OP) ||
                    (Form->Status == DISPLAY_STATUS_WARNING_IF && Op.IsValid());
  return Fits ? FormString(Form->HiiHandle, Op.U16(2)) : nullptr;
}

void AskChoice(const CHOICE& Choice, const CHAR16* Message, DISPLAY_RESULT* Result) {
  const CHAR16* Lines[] = {u"", Message, ::Message(Choice.Prompt), u""};
  EFI_INPUT_KEY Key = {};
  // Any other key shows the dialog again. If the dialog itself fails, the loop ends and the action
  // stays as the caller set it.
  while (!EFI_ERROR(ShowDialog(&Key, Lines, sizeof(Lines) / sizeof(Lines[0])))) {
    if (MatchesFirstCharacter(Key, ::Message(Choice.Discard))) {
      Result->Action = FORM_ACTION_DISCARD;
      return;
    }
    if (MatchesFirstCharacter(Key, ::Message(Choice.Go))) {
      Result->Action = FORM_ACTION_GOTO;
      return;
    }
  }
}

// The warning closes by itself when its seconds have run out, counting them
// down in the dialog.
void CountDown(const CHAR16* Message, UINTN Seconds) {
  EFI_EVENT Timer = nullptr;
  // Without a working timer the warning still appears, but as a plain message with no countdown.
  if (EFI_ERROR(gBS->CreateEvent(EVT_TIMER, TPL_CALLBACK, nullptr, nullptr, &Timer))) return ShowMessage(Message);
  if (EFI_ERROR(gBS->SetTimer(Timer, TimerPeriodic, ONE_SECOND))) {
    (void)gBS->CloseEvent(Timer);
    return ShowMessage(Message);
  }
  // With 3 seconds the dialog shows 3, 2 and 1 and closes on the third tick.
  while (Seconds > 0) {
    STRING_BUILDER Remaining;
    (void)AppendDecimal(&Remaining, Seconds);
    const CHAR16* Lines[] = {u"", Message, ::Message(DISPLAY_TEXT::PRESS_ENTER), u"", Remaining.Text()};
    (void)ShowDialog(nullptr, Lines, sizeof(Lines) / sizeof(Lines[0]));
    EFI_INPUT_KEY Key = {};
    bool Tick = false;
    if (EFI_ERROR(ReadKeyOrEvent(Timer, &Key, &Tick))) break;
    // A key other than Enter just redraws the same number; the periodic timer runs on, so keys do
    // not prolong the warning.
    if (Tick) {
      --Seconds;
    } else if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      break;
    }
  }
  (void)gBS->SetTimer(Timer, TimerCancel, 0);
  (void)gBS->CloseEvent(Timer);
}

}  // namespace

void ShowErrorReport(DISPLAY_FORM* Form, DISPLAY_RESULT* Result) {
  // Owned must live to the end of the function, because Text may point into its string.
  POOL_PTR<CHAR16> Owned(CheckMessage(Form));
  const CHAR16* Text = Owned.Get();
  // An empty ErrorText counts as none, so the default message is used instead of a blank dialog.
  if (Text == nullptr && Form->ErrorText != nullptr && Form->ErrorText[0] != 0) Text = Form->ErrorText;
  if (Text == nullptr) Text = Message(DefaultMessage(Form->Status));

  for (const CHOICE& Choice : CHOICES) {
    if (Choice.Status == Form->Status) return AskChoice(Choice, Text, Result);
  }
  const OPCODE_VIEW Op = OPCODE_VIEW::Of(Form->Focus);
  // The time-out is read only from a warning opcode; a time-out of zero leaves the plain message.
  const UINTN Seconds = Op.Code() == EFI_IFR_WARNING_IF_OP ? Op.U8(WARNING_TIMEOUT_OFFSET) : 0;
  if (Form->Status == DISPLAY_STATUS_WARNING_IF && Seconds != 0) return CountDown(Text, Seconds);
  ShowMessage(Text);
}
