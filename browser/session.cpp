/*
 * Runs the form browser over a stack of visits, each to one form of a form set. Run opens the
 * first form set and repeats Step until the stack is empty, an exit is decided or the renderer
 * fails. A Step reloads changed packages, sends the open or retrieve callbacks, or shows the form
 * and applies the renderer's result. Requests from driver callbacks go through HandleRequest,
 * which saves, discards, leaves or exits. A form set can be on the stack several times and is
 * freed with its last visit.
 */
#include "browser/session.h"

#include "browser/browser_log.h"
#include "browser/callbacks.h"
#include "browser/defaults.h"
#include "browser/display_builder.h"
#include "browser/form_set_loader.h"
#include "browser/forms/expression.h"
#include "browser/forms/form_set_parser.h"
#include "browser/forms/package_text.h"
#include "browser/forms/question_value.h"
#include "browser/reference.h"
#include "browser/refresh_events.h"
#include "browser/storage.h"
#include "browser/typed_value.h"
#include "devpath/devpath.h"
#include "platform/hii/ifr_builder.h"
#include "platform/runtime/status_or.h"

namespace {

// The innermost running session. Run sets it and puts the outer one back when it ends.
constinit SESSION* gCurrentSession = nullptr;
// Set when a saved question needs a reset. Nothing here clears it, so it outlasts the session.
constinit bool gResetPending = false;

bool IsFormSetModified(FORM_SET* FormSet) {
  bool Modified = false;
  ForEachQuestion(FormSet, [&](STATEMENT* Question) { Modified = Modified || (IsSaved(Question) && IsModified(Question)); });
  return Modified;
}

void Discard(FORM_SET* FormSet, const QUESTION_SCOPE& Scope) {
  ForEachQuestionIn(FormSet, Scope, [](STATEMENT* Question) { DiscardEdit(Question); });
}

bool IsZero(const EFI_GUID& Guid) { return Guid == EFI_GUID{}; }

// Reads Value as a two's complement number of Width bytes by flipping the sign bit and subtracting
// it. For one byte, 0xFE becomes 0x7E - 0x80 = -2 and 0x05 becomes 0x85 - 0x80 = 5. Width must be
// at least 1.
INT64 SignExtend(UINT64 Value, UINTN Width) {
  if (Width >= 8) return static_cast<INT64>(Value);
  const UINT64 Sign = static_cast<UINT64>(1) << (8 * Width - 1);
  return static_cast<INT64>((Value ^ Sign) - Sign);
}

bool IsOptionValue(FORM_SET* FormSet, STATEMENT* Question, UINT64 Value) {
  for (LIST_ENTRY* Link : ListLinks(&Question->Options)) {
    OPTION* Option = OptionOf(Link);
    // A suppressed option is not on offer, so its value is refused although it is in the list.
    if (Option->Value == Value && !ConditionHolds(Option->Conditions, CONDITION_KIND::SUPPRESS, FormSet, Question)) {
      return true;
    }
  }
  return false;
}

// Whether a new value is one the question can have: a numeric inside its
// range, a one-of value among its options, ordered-list entries among them.
bool IsAllowed(FORM_SET* FormSet, STATEMENT* Question, const UINT8* Bytes) {
  switch (Question->Operand) {
    case EFI_IFR_NUMERIC_OP: {
      const UINT64 Value = ReadNumber(Bytes, Question->Width);
      if ((Question->Flags & EFI_IFR_DISPLAY) == EFI_IFR_DISPLAY_INT_DEC) {
        // The limits are extended the same way. One-byte limits 0xF6 and 0x0A mean -10 to 10, a
        // range that an unsigned comparison would find empty.
        const INT64 Signed = SignExtend(Value, Question->Width);
        return Signed >= SignExtend(Question->Minimum, Question->Width) &&
               Signed <= SignExtend(Question->Maximum, Question->Width);
      }
      return Value >= Question->Minimum && Value <= Question->Maximum;
    }
    case EFI_IFR_ONE_OF_OP:
      return IsOptionValue(FormSet, Question, ReadNumber(Bytes, Question->Width));
    case EFI_IFR_ORDERED_LIST_OP: {
      // The element size comes from the first option, so a list without options cannot be checked.
      if (IsListEmpty(&Question->Options)) return false;
      const UINTN Element = IfrTypeValueSize(OptionOf(Question->Options.ForwardLink)->Type);
      for (UINTN At = 0; At + Element <= Question->Width; At += Element) {
        const UINT64 Value = ReadNumber(Bytes + At, Element);
        // A zero element stands for an unused place and needs no option.
        if (Value != 0 && !IsOptionValue(FormSet, Question, Value)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

// The renderer's new value in the question's bytes; false when it cannot be
// one (wrong type, a string too short or too long).
bool TakeInput(FORM_SET* FormSet, STATEMENT* Question, const DISPLAY_VALUE& Input, UINT8* Bytes) {
  switch (Question->Operand) {
    case EFI_IFR_STRING_OP:
    case EFI_IFR_PASSWORD_OP: {
      POOL_PTR<CHAR16> Text;
      if (Input.Buffer != nullptr) {
        // The renderer's buffer need not be aligned or terminated.
        const UINTN Room = Input.BufferLen / sizeof(CHAR16);
        // The extra zeroed character ends the text however the renderer filled its buffer.
        Text.Reset(static_cast<CHAR16*>(AllocateZeroPool((Room + 1) * sizeof(CHAR16))));
        if (Text) CopyMem(Text.Get(), Input.Buffer, Room * sizeof(CHAR16));
      } else {
        // Without a buffer, the value is the id of a string in the form set's package.
        Text.Reset(PackageText(FormSet, Input.Value.string));
      }
      if (!Text) return false;
      const UINTN Length = StrLen(Text.Get());
      const bool Fits = Length >= Question->Minimum && TextToStringBytes(Question, Text.Get(), Bytes);
      // The text may be a password, so this copy is wiped whether or not it fitted.
      SecureZeroMem(Text.Get(), Length * sizeof(CHAR16));
      return Fits;
    }
    case EFI_IFR_ORDERED_LIST_OP:
      if (Input.Buffer == nullptr) return false;
      // A short list leaves the rest of Bytes as it was, which is zero from the allocation in
      // ChangeValue.
      CopyMem(Bytes, Input.Buffer, Input.BufferLen < Question->Width ? Input.BufferLen : Question->Width);
      return true;
    default:
      return UnionToBytes(Question, Input.Type, Input.Value, Bytes);
  }
}

// A check that holds is an objection to the value, so null means that no check of this kind
// objects.
CHECK* HoldingCheck(FORM_SET* FormSet, STATEMENT* Question, UINT8 Kind) {
  for (LIST_ENTRY* Link : ListLinks(&Question->Checks)) {
    CHECK* Check = CheckOf(Link);
    if (Check->Kind == Kind && ExpressionHolds(Check->Expression, FormSet, Question)) return Check;
  }
  return nullptr;
}

// The later of two requests a pair of callbacks gave.
EFI_BROWSER_ACTION_REQUEST Later(EFI_BROWSER_ACTION_REQUEST First, EFI_BROWSER_ACTION_REQUEST Second) {
  // A request from the changing callback survives when the changed callback asks for nothing.
  return Second != EFI_BROWSER_ACTION_REQUEST_NONE ? Second : First;
}

}  // namespace

SESSION* CurrentSession() { return gCurrentSession; }

bool IsResetPending() { return gResetPending; }

SESSION::SESSION(SESSION* Outer, FORM_RENDERER_PROTOCOL* Renderer, const EFI_SCREEN_DESCRIPTOR* Area)
    : Outer_(Outer), Renderer_(Renderer), Area_(Area) {}

SESSION::~SESSION() {
  // Frees what is still open without sending callbacks, unlike Pop. The depth drops first so that
  // IsOpen looks at the visits below, and a form set visited twice is freed with the lower one.
  while (Depth_ > 0) {
    FORM_SET* FormSet = Top().FormSet;
    --Depth_;
    if (!IsOpen(FormSet)) FreeFormSet(FormSet);
  }
}

FORM_SET* SESSION::CurrentFormSet() const { return Depth_ == 0 ? nullptr : Visits_[Depth_ - 1].FormSet; }

bool SESSION::IsOpen(const FORM_SET* FormSet) const {
  for (UINTN I = 0; I < Depth_; ++I) {
    if (Visits_[I].FormSet == FormSet) return true;
  }
  return false;
}

// Just marks the form sets. Step does the reload, because replacing a form set here could free it
// while a callback or the display still uses it.
void SESSION::PackagesChanged(EFI_HII_HANDLE Handle) {
  for (UINTN I = 0; I < Depth_; ++I) {
    if (Visits_[I].FormSet->HiiHandle == Handle) Visits_[I].FormSet->PackagesChanged = TRUE;
  }
}

EFI_STATUS SESSION::Run(EFI_HII_HANDLE Handle, const EFI_GUID* Guid, EFI_FORM_ID FormId,
                        EFI_BROWSER_ACTION_REQUEST* Request) {
  *Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  FORM_SET* FormSet = nullptr;
  TRY_STATUS(OpenFormSet(Handle, Guid, &FormSet));
  gCurrentSession = this;
  EFI_STATUS Status = Push(FormSet, FormId, 0);
  // No visit refers to the form set when Push fails, so it is freed here.
  if (EFI_ERROR(Status)) FreeFormSet(FormSet);
  while (!EFI_ERROR(Status) && Depth_ > 0 && !Exiting_ && !EFI_ERROR(RendererStatus_)) Status = Step();
  while (Depth_ > 0) Pop();
  // Comes after the pops, which may still show a reconnect message and run close callbacks. For
  // the same reason the outer session becomes current after them.
  Renderer_->CloseDisplay();
  gCurrentSession = Outer_;
  if (ResetRequired_) *Request = EFI_BROWSER_ACTION_REQUEST_RESET;
  return EFI_ERROR(Status) ? Status : RendererStatus_;
}

EFI_STATUS SESSION::Push(FORM_SET* FormSet, EFI_FORM_ID FormId, EFI_QUESTION_ID Focus) {
  // Tested before CloseForm, so a refused push leaves the present form open.
  if (Depth_ == MAX_VISITS) {
    LOG_LINE().Text(u"forms nest deeper than the browser follows");
    return EFI_OUT_OF_RESOURCES;
  }
  // Form id 0 stands for the first form of the set.
  if (FormId == 0 && !IsListEmpty(&FormSet->Forms)) FormId = FormOf(FormSet->Forms.ForwardLink)->FormId;
  if (Depth_ > 0) CloseForm();
  Visits_[Depth_++] = {FormSet, FormId, Focus, VISIT_STATE::NEW};
  return EFI_SUCCESS;
}

void SESSION::Pop() {
  CloseForm();
  FORM_SET* FormSet = Top().FormSet;
  // True when the visit below belongs to another form set or there is none. Going back between
  // forms of one set thus does not restart its driver.
  const bool Last = Depth_ == 1 || Visits_[Depth_ - 2].FormSet != FormSet;
  // Done while the visit is still on the stack, because Reconnect shows its messages over the form
  // on top.
  if (Last && FormSet->ReconnectPending && !EFI_ERROR(RendererStatus_)) Reconnect(FormSet);
  --Depth_;
  // Coming back to a form opens it again.
  if (Depth_ > 0) Top().State = VISIT_STATE::NEW;
  // Tested after the depth has dropped, so only the remaining visits can keep the form set alive.
  if (!IsOpen(FormSet)) FreeFormSet(FormSet);
}

// The driver's controller is connected again so that it takes the settings
// that were saved.
void SESSION::Reconnect(FORM_SET* FormSet) {
  FormSet->ReconnectPending = FALSE;
  (void)Report(DISPLAY_STATUS_RECONNECT_REQUIRED);
  // The conditions run in order: without a driver handle, or when disconnecting fails, connecting
  // is not tried and the failure is reported.
  if (FormSet->DriverHandle == nullptr ||
      EFI_ERROR(gBS->DisconnectController(FormSet->DriverHandle, nullptr, nullptr)) ||
      EFI_ERROR(gBS->ConnectController(FormSet->DriverHandle, nullptr, nullptr, TRUE))) {
    (void)Report(DISPLAY_STATUS_RECONNECT_FAILED);
  }
}

// A package list the driver removed: its forms go without a word to the
// driver, whose packages are gone.
void SESSION::Drop(FORM_SET* FormSet) {
  // Closes the gaps in place and keeps the order: dropping B from A, B, A leaves A, A.
  UINTN Kept = 0;
  for (UINTN I = 0; I < Depth_; ++I) {
    if (Visits_[I].FormSet != FormSet) Visits_[Kept++] = Visits_[I];
  }
  Depth_ = Kept;
  // The form now on top was closed when another was pushed over it, so it has to be opened again.
  if (Depth_ > 0) Top().State = VISIT_STATE::NEW;
  FreeFormSet(FormSet);
}

void SESSION::Reload(FORM_SET* FormSet) {
  FORM_SET* Fresh = nullptr;
  const EFI_STATUS Status = ReopenFormSet(FormSet, &Fresh);
  if (Status == EFI_NOT_FOUND) {
    Drop(FormSet);
    return;
  }
  // The flag has to go as well, or Step would try the same reload on each pass.
  if (EFI_ERROR(Status)) {
    // What was shown stays: a broken update is logged by the parser.
    FormSet->PackagesChanged = FALSE;
    return;
  }
  // The visits move to the new form set before the old one is freed. Their states are kept, so a
  // reload between the open and the retrieve callbacks goes on with retrieve.
  for (UINTN I = 0; I < Depth_; ++I) {
    if (Visits_[I].FormSet == FormSet) Visits_[I].FormSet = Fresh;
  }
  FreeFormSet(FormSet);
}

EFI_STATUS SESSION::Step() {
  VISIT& Visit = Top();
  FORM_SET* FormSet = Visit.FormSet;
  // Each branch returns after its one change, because a reload, a pop or a callback's request can
  // free what Visit, FormSet and Form refer to.
  if (FormSet->PackagesChanged) {
    Reload(FormSet);
    return EFI_SUCCESS;
  }
  FORM* Form = TopForm();
  if (Form == nullptr || ConditionHolds(Form->Conditions, CONDITION_KIND::SUPPRESS, FormSet, nullptr) ||
      ConditionHolds(Form->Conditions, CONDITION_KIND::DISABLE, FormSet, nullptr)) {
    (void)Report(Form == nullptr ? DISPLAY_STATUS_FORM_NOT_FOUND : DISPLAY_STATUS_FORM_SUPPRESSED);
    Visit.State = VISIT_STATE::NEW;  // nothing was opened
    Pop();
    return EFI_SUCCESS;
  }
  if (Visit.State != VISIT_STATE::READY) {
    // A form takes two passes, NEW to OPENED and OPENED to READY. Between them Step tests for
    // changed packages again, so a form the driver rebuilt in its open callback is reloaded before
    // the retrieve callbacks.
    OpenForm(Visit.State == VISIT_STATE::NEW ? VISIT_STATE::OPENED : VISIT_STATE::READY);
    return EFI_SUCCESS;
  }
  UINT32 Action = 0;
  return Show(0, nullptr, &Action);
}

// Form-open callbacks go to every callback question of the form, shown or
// not (a hidden question is how a driver hears that its page opens); then,
// once the form is read again if they changed it, retrieve callbacks go to
// the shown ones.
void SESSION::OpenForm(VISIT_STATE State) {
  FORM_SET* FormSet = Top().FormSet;
  FORM* Form = TopForm();
  // Set before the callbacks, so that a request to leave finds the form opened and CloseForm sends
  // its close callbacks.
  Top().State = State;
  const EFI_BROWSER_ACTION Action =
      State == VISIT_STATE::OPENED ? EFI_BROWSER_ACTION_FORM_OPEN : EFI_BROWSER_ACTION_RETRIEVE;
  EFI_BROWSER_ACTION_REQUEST Wanted = EFI_BROWSER_ACTION_REQUEST_NONE;
  STATEMENT* Asking = nullptr;
  ForEachStatement(&Form->Statements, [&](STATEMENT* Question) {
    if (!WantsCallbacks(FormSet, Question)) return;
    if (Action == EFI_BROWSER_ACTION_RETRIEVE && !IsShown(FormSet, Question)) return;
    EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
    // What a retrieve gives is the driver's current value, not an edit.
    const bool Edited = IsSaved(Question) && IsModified(Question);
    if (!EFI_ERROR(CallQuestion(FormSet, Question, Action, &Request)) && Action == EFI_BROWSER_ACTION_RETRIEVE &&
        !Edited) {
      KeepEdit(Question);
    }
    // When several questions ask for something, the last request wins.
    if (Request != EFI_BROWSER_ACTION_REQUEST_NONE) {
      Wanted = Request;
      Asking = Question;
    }
  });
  // Carried out after the loop, since it may close the form and free the statements being walked.
  HandleRequest(Wanted, Asking);
}

void SESSION::CloseForm() {
  // In state NEW no open callback has been sent, so no close callback is due.
  if (Depth_ == 0 || Top().State == VISIT_STATE::NEW) return;
  FORM_SET* FormSet = Top().FormSet;
  FORM* Form = TopForm();
  // Changed before the callbacks, so that a second CloseForm does not send them again.
  Top().State = VISIT_STATE::NEW;
  if (Form == nullptr || FormSet->PackagesChanged) return;
  ForEachStatement(&Form->Statements, [&](STATEMENT* Question) {
    EFI_BROWSER_ACTION_REQUEST Ignored;
    if (WantsCallbacks(FormSet, Question)) (void)CallQuestion(FormSet, Question, EFI_BROWSER_ACTION_FORM_CLOSE, &Ignored);
  });
}

EFI_STATUS SESSION::Show(UINT32 Status, const UINT8* Check, UINT32* Action) {
  FORM_SET* FormSet = Top().FormSet;
  FORM* Form = TopForm();
  REFRESH_EVENTS Refresh;
  // Messages are shown without a refresh event; it is armed just for the plain display of a form.
  if (Status == 0 && Form != nullptr) Refresh.Arm(FormSet, Form);
  DISPLAY_REQUEST Request = {};
  Request.FormSet = FormSet;
  Request.Form = Form;
  Request.FormId = Top().FormId;
  Request.Area = Area_;
  Request.RefreshEvent = Refresh.Event();
  Request.Modified = IsFormSetModified(FormSet);
  Request.Focus = FindQuestion(FormSet, Top().Focus);
  Request.Status = Status;
  Request.Check = Check;
  DISPLAY_FORM* Display = nullptr;
  Display_.Release();
  EFI_STATUS Built = BuildDisplayForm(Display_, Request, &Display);
  if (EFI_ERROR(Built)) return Built;
  DISPLAY_RESULT Result = {};
  RendererStatus_ = Renderer_->ShowForm(Display, &Result);
  // Traced back to the browser's statement while the display records still exist, as the release
  // below ends them.
  INPUT Input = {SourceOf(Display, Result.Selected), Result.Input};
  // Released before Apply, which may report a message and so enter Show again with the same
  // Display_.
  Display_.Release();
  Refresh.Disarm();
  // The renderer's buffer of a new string or list stays its own: the value is
  // copied out of it while the result is applied.
  *Action = EFI_ERROR(RendererStatus_) ? 0 : Result.Action;
  // The answer to a message goes back through Action to whoever reported it and is not applied
  // here. Applying it would start a new action in the middle of the one that reported.
  if (Status == 0 && !EFI_ERROR(RendererStatus_)) {
    if (Input.Selected != nullptr && Input.Selected->IsQuestion) Top().Focus = Input.Selected->QuestionId;
    Apply(Input, Result.Action, Result.DefaultId);
  }
  return EFI_SUCCESS;
}

UINT32 SESSION::Report(UINT32 Status, const UINT8* Check) {
  UINT32 Action = 0;
  // With no form to draw over, or after the renderer failed, the answer is 0, which callers take
  // as no choice made.
  if (Depth_ == 0 || EFI_ERROR(RendererStatus_)) return 0;
  (void)Show(Status, Check, &Action);
  return Action;
}

void SESSION::Apply(const INPUT& Input, UINT32 Action, UINT16 DefaultId) {
  FORM_SET* FormSet = Top().FormSet;
  if (Action == 0) {
    if (Input.Selected != nullptr) Activate(Input);
    return;
  }
  if ((Action & FORM_ACTION_NONE) != 0) {
    Refresh();
    return;
  }
  if ((Action & FORM_ACTION_LEAVE_FORM) != 0) {
    Leave();
    return;
  }
  // Actions can be combined, and the order gives them their meaning: discard, then defaults, then
  // save. Defaults with submit therefore stores the default values, and a refused save stops
  // before a reset or an exit.
  if ((Action & FORM_ACTION_DISCARD) != 0) Discard(FormSet, QUESTION_SCOPE::WholeFormSet());
  if ((Action & FORM_ACTION_DEFAULT) != 0) ApplyDefaults(FormSet, QUESTION_SCOPE::WholeFormSet(), DefaultId);
  if ((Action & FORM_ACTION_SUBMIT) != 0 &&
      Submit(FormSet, QUESTION_SCOPE::WholeFormSet(), false) == SUBMIT_OUTCOME::STAY) {
    return;
  }
  if ((Action & FORM_ACTION_RESET) != 0) {
    ResetRequired_ = true;
    // Does not ask about changes, so edits that were not saved by now are lost.
    Exit(false);
    return;
  }
  // Other open form sets with changes still ask.
  if ((Action & FORM_ACTION_EXIT) != 0) Exit(true);
}

void SESSION::Activate(const INPUT& Input) {
  FORM_SET* FormSet = Top().FormSet;
  STATEMENT* Statement = Input.Selected;
  if (!IsEditable(FormSet, Statement)) return;
  switch (Statement->Operand) {
    case EFI_IFR_REF_OP:
      FollowReference(Statement);
      return;
    case EFI_IFR_ACTION_OP: {
      EFI_BROWSER_ACTION_REQUEST First = EFI_BROWSER_ACTION_REQUEST_NONE;
      EFI_BROWSER_ACTION_REQUEST Second = EFI_BROWSER_ACTION_REQUEST_NONE;
      const EFI_STATUS Status = CallQuestion(FormSet, Statement, EFI_BROWSER_ACTION_CHANGING, &First);
      // Unsupported counts as no objection. Another error is the driver's refusal and ends the
      // action before the changed callback.
      if (EFI_ERROR(Status) && Status != EFI_UNSUPPORTED) return;
      (void)CallQuestion(FormSet, Statement, EFI_BROWSER_ACTION_CHANGED, &Second);
      HandleRequest(Later(First, Second), Statement);
      return;
    }
    case EFI_IFR_RESET_BUTTON_OP:
      // The default id follows the opcode header, the prompt and the help, two bytes each, hence
      // offset 6.
      ApplyDefaults(FormSet, QUESTION_SCOPE::OfForm(Statement->Form), IfrUint16(Statement->OpCode, 6));
      return;
    default:
      if (Statement->IsQuestion) ChangeValue(Statement, Input.Value);
      return;
  }
}

// Tries the value in place: the new bytes go into the edit buffer, where checks and callbacks see
// them, and Old brings back the former value when one of them refuses.
void SESSION::ChangeValue(STATEMENT* Question, const DISPLAY_VALUE& Input) {
  FORM_SET* FormSet = Top().FormSet;
  UINT8* Edit = EditBytes(Question);
  if (Edit == nullptr) return;
  POOL_PTR<UINT8> New(static_cast<UINT8*>(AllocateZeroPool(Question->Width)));
  POOL_PTR<UINT8> Old(static_cast<UINT8*>(AllocateCopyPool(Edit, Question->Width)));
  if (!New || !Old) return;
  const bool IsPassword = Question->Operand == EFI_IFR_PASSWORD_OP;
  // Both copies may hold a password, so every return from here on has to run this first.
  auto Wipe = [&] {
    SecureZeroMem(New.Get(), Question->Width);
    SecureZeroMem(Old.Get(), Question->Width);
  };
  // An unchanged value ends here without callbacks. A password goes on even when it is equal, so
  // the driver still gets the typed text.
  if (!TakeInput(FormSet, Question, Input, New.Get()) || !IsAllowed(FormSet, Question, New.Get()) ||
      (!IsPassword && CompareMem(New.Get(), Edit, Question->Width) == 0)) {
    Wipe();
    return;
  }
  CopyMem(Edit, New.Get(), Question->Width);
  // Checks see the new value; one that holds refuses it.
  if (CHECK* Check = HoldingCheck(FormSet, Question, EFI_IFR_INCONSISTENT_IF_OP)) {
    // Put back before the report, so that the form drawn with the message has the old value.
    CopyMem(Edit, Old.Get(), Question->Width);
    Wipe();
    (void)Report(DISPLAY_STATUS_INCONSISTENT_IF, Check->OpCode);
    return;
  }
  EFI_BROWSER_ACTION_REQUEST First = EFI_BROWSER_ACTION_REQUEST_NONE;
  EFI_BROWSER_ACTION_REQUEST Second = EFI_BROWSER_ACTION_REQUEST_NONE;
  if (WantsCallbacks(FormSet, Question)) {
    EFI_STATUS Status;
    if (IsPassword) {
      POOL_PTR<CHAR16> Text(StringValueText(Question, Edit));
      // Without memory for the text the status is an error, and the change is undone below like a
      // refusal.
      Status = Text ? CallWithText(FormSet, Question, EFI_BROWSER_ACTION_CHANGING, Text.Get(), &First)
                    : EFI_OUT_OF_RESOURCES;
      if (Text) SecureZeroMem(Text.Get(), StrLen(Text.Get()) * sizeof(CHAR16));
    } else {
      Status = CallQuestion(FormSet, Question, EFI_BROWSER_ACTION_CHANGING, &First);
    }
    // The driver refused the value.
    if (EFI_ERROR(Status) && Status != EFI_UNSUPPORTED) {
      CopyMem(Edit, Old.Get(), Question->Width);
      Wipe();
      return;
    }
    // The changed callback of a password carries no text; the driver had it in the changing
    // callback.
    if (IsPassword) {
      (void)CallWithText(FormSet, Question, EFI_BROWSER_ACTION_CHANGED, nullptr, &Second);
    } else {
      (void)CallQuestion(FormSet, Question, EFI_BROWSER_ACTION_CHANGED, &Second);
    }
  }
  Wipe();
  // A value without a store has nothing to save it to: it is what it is now.
  if (!IsSaved(Question)) KeepEdit(Question);
  // A password of a question without a store lives with its driver only.
  if (IsPassword && Question->Storage == nullptr) {
    // Both buffers are wiped, since either could still hold the typed text.
    SecureZeroMem(Edit, Question->Width);
    SecureZeroMem(SavedBytes(Question), Question->Width);
  }
  // Unlike the inconsistent check, a warning comes after the change and does not undo it.
  if (CHECK* Check = HoldingCheck(FormSet, Question, EFI_IFR_WARNING_IF_OP)) {
    (void)Report(DISPLAY_STATUS_WARNING_IF, Check->OpCode);
  }
  // Comes last because it may close the form and free the form set that Question belongs to.
  HandleRequest(Later(First, Second), Question);
}

// The reference's own callbacks run first and can refuse the move. After that the target is a form
// of this set, which is pushed or reopened, or a form of another set, which has to be found and
// perhaps opened.
void SESSION::FollowReference(STATEMENT* Reference) {
  FORM_SET* FormSet = Top().FormSet;
  const UINTN Depth = Depth_;
  EFI_BROWSER_ACTION_REQUEST First = EFI_BROWSER_ACTION_REQUEST_NONE;
  EFI_BROWSER_ACTION_REQUEST Second = EFI_BROWSER_ACTION_REQUEST_NONE;
  const EFI_STATUS Status = CallQuestion(FormSet, Reference, EFI_BROWSER_ACTION_CHANGING, &First);
  if (EFI_ERROR(Status) && Status != EFI_UNSUPPORTED) return;
  (void)CallQuestion(FormSet, Reference, EFI_BROWSER_ACTION_CHANGED, &Second);
  HandleRequest(Later(First, Second), Reference);
  // A callback's request may have left this form or begun an exit. Reference may then be freed, so
  // it must not be read any more.
  if (Exiting_ || Depth_ != Depth || Top().FormSet != FormSet) return;

  // Read after the callbacks: they may have set a stored target.
  const EFI_HII_REF Target = ReferenceTarget(Reference);
  // A zero GUID means the present form set. A device path makes it another one even when the GUID
  // is the same, because several drivers can publish the same form set.
  const bool OtherFormSet = (!IsZero(Target.FormSetGuid) && !(Target.FormSetGuid == FormSet->Guid)) ||
                            Target.DevicePath != 0;
  if (!OtherFormSet) {
    if (Target.FormId == Top().FormId) {
      // The same form again (a driver that rebuilt it): opened anew in place.
      CloseForm();
      // CloseForm has set the state to NEW, so the next Step opens the form again without the
      // stack growing.
      Top().Focus = Target.QuestionId;
      return;
    }
    (void)Push(FormSet, Target.FormId, Target.QuestionId);
    return;
  }
  DEVICE_PATH_PTR Path;
  if (Target.DevicePath != 0) {
    POOL_PTR<CHAR16> Text(PackageText(FormSet, Target.DevicePath));
    EFI_DEVICE_PATH_PROTOCOL* Converted = nullptr;
    // A missing or empty string leaves Path null, and the search then goes by GUID alone.
    if (Text && Text[0] != 0) {
      if (EFI_ERROR(ConvertTextToDevicePath(Text.Get(), &Converted))) {
        (void)Report(DISPLAY_STATUS_DEVICE_PATH_FAILED);
        return;
      }
      Path.Reset(Converted);
    }
  }
  // With a device path but no GUID, the present form set's GUID is looked for at the other driver.
  const EFI_GUID Guid = IsZero(Target.FormSetGuid) ? FormSet->Guid : Target.FormSetGuid;
  EFI_HII_HANDLE Handle = nullptr;
  // The present package list is passed as the preferred one, so it wins when several hold the form
  // set.
  if (EFI_ERROR(FindFormSetHandle(Guid, Path.Get(), FormSet->HiiHandle, &Handle))) {
    (void)Report(DISPLAY_STATUS_FORM_NOT_FOUND);
    return;
  }
  // A form set open further down the way is the same one, with its edits.
  FORM_SET* Next = nullptr;
  for (UINTN I = 0; I < Depth_ && Next == nullptr; ++I) {
    if (Visits_[I].FormSet->HiiHandle == Handle && Visits_[I].FormSet->Guid == Guid) Next = Visits_[I].FormSet;
  }
  if (Next == nullptr && EFI_ERROR(OpenFormSet(Handle, &Guid, &Next))) {
    (void)Report(DISPLAY_STATUS_FORM_NOT_FOUND);
    return;
  }
  // Asked before Push, after which the form set counts as open. When the push fails, a form set
  // opened just now is freed, while one found on the stack still belongs to its visits.
  const bool Fresh = !IsOpen(Next);
  if (EFI_ERROR(Push(Next, Target.FormId, Target.QuestionId)) && Fresh) FreeFormSet(Next);
}

// The renderer returned for a refresh: values that follow the clock or a
// driver are read again.
void SESSION::Refresh() {
  FORM_SET* FormSet = Top().FormSet;
  FORM* Form = TopForm();
  EFI_BROWSER_ACTION_REQUEST Wanted = EFI_BROWSER_ACTION_REQUEST_NONE;
  STATEMENT* Asking = nullptr;
  ForEachStatement(&Form->Statements, [&](STATEMENT* Question) {
    // A question with an unsaved edit is passed over, so a refresh does not overwrite what the
    // user entered.
    if (!Question->IsQuestion || (Question->RefreshInterval == 0 && !Question->HasRefreshGroup) ||
        !IsShown(FormSet, Question) || (IsSaved(Question) && IsModified(Question))) {
      return;
    }
    if (KeepsFirmwareClock(Question)) {
      ReadFirmwareClock(Question);
      KeepEdit(Question);
    }
    EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
    if (WantsCallbacks(FormSet, Question) &&
        !EFI_ERROR(CallQuestion(FormSet, Question, EFI_BROWSER_ACTION_RETRIEVE, &Request))) {
      KeepEdit(Question);
    }
    if (Request != EFI_BROWSER_ACTION_REQUEST_NONE) {
      Wanted = Request;
      Asking = Question;
    }
  });
  // Waits until the loop is over, as the request may free the form being walked.
  HandleRequest(Wanted, Asking);
}

void SESSION::HandleRequest(EFI_BROWSER_ACTION_REQUEST Request, STATEMENT* Question) {
  if (Request == EFI_BROWSER_ACTION_REQUEST_NONE || Depth_ == 0) return;
  FORM_SET* FormSet = Top().FormSet;
  const QUESTION_SCOPE Form = QUESTION_SCOPE::OfForm(TopForm());
  switch (Request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET:
      ResetRequired_ = true;
      Exit(false);
      return;
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT:
      SubmitAndExit();
      return;
    case EFI_BROWSER_ACTION_REQUEST_EXIT:
      // An exit a driver asks for leaves without a question, and unsaved edits go with it.
      Exit(false);
      return;
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
      // Both a save and a discard lead out of the form. Leave can still ask when other forms of
      // the set have changes.
      if (Submit(FormSet, Form, false) != SUBMIT_OUTCOME::STAY) Leave();
      return;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
      Discard(FormSet, Form);
      Leave();
      return;
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY:
      (void)Submit(FormSet, Form, false);
      return;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD:
      Discard(FormSet, Form);
      return;
    case EFI_BROWSER_ACTION_REQUEST_RECONNECT:
      // Just noted here; Pop reconnects the driver when the form set is left.
      FormSet->ReconnectPending = TRUE;
      return;
    case EFI_BROWSER_ACTION_REQUEST_QUESTION_APPLY:
      if (Question != nullptr) (void)Submit(FormSet, QUESTION_SCOPE::Only(Question), false);
      return;
    default:
      return;
  }
}

void SESSION::GoTo(STATEMENT* Question) {
  if (Question->Form != nullptr && Question->Form->FormId != Top().FormId) {
    (void)Push(Top().FormSet, Question->Form->FormId, Question->QuestionId);
  } else {
    Top().Focus = Question->QuestionId;
  }
}

// Goes over the scope in passes: look for a no-submit check that holds, mark the changed questions
// and save them, then send the submitted callbacks. Leaving decides what a refusal offers: without
// it the check's message is shown, with it the user may discard the changes instead.
SESSION::SUBMIT_OUTCOME SESSION::Submit(FORM_SET* FormSet, const QUESTION_SCOPE& Scope, bool Leaving) {
  STATEMENT* Failing = nullptr;
  CHECK* Check = nullptr;
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
    // Keeps the first failing question. Hidden ones are not checked, since the user could not
    // correct them.
    if (Failing != nullptr || !IsShown(FormSet, Question)) return;
    Check = HoldingCheck(FormSet, Question, EFI_IFR_NO_SUBMIT_IF_OP);
    if (Check != nullptr) Failing = Question;
  });
  if (Failing != nullptr) {
    if (!Leaving) {
      (void)Report(DISPLAY_STATUS_NO_SUBMIT_IF, Check->OpCode);
      GoTo(Failing);
      return SUBMIT_OUTCOME::STAY;
    }
    // Discarding removes the refused values and lets the caller go on leaving. Another answer
    // keeps the form set open.
    if ((Report(DISPLAY_STATUS_SUBMIT_REFUSED) & FORM_ACTION_DISCARD) != 0) {
      Discard(FormSet, Scope);
      return SUBMIT_OUTCOME::DISCARDED;
    }
    GoTo(Failing);
    return SUBMIT_OUTCOME::STAY;
  }
  bool Reset = false;
  bool Reconnect = false;
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
    // Marked before saving, because IsModified may no longer tell afterwards which questions were
    // saved and are due a callback.
    Question->Submitting = IsSaved(Question) && IsModified(Question);
    if (!Question->Submitting) return;
    Reset = Reset || (Question->QuestionFlags & EFI_IFR_FLAG_RESET_REQUIRED) != 0;
    Reconnect = Reconnect || (Question->QuestionFlags & EFI_IFR_FLAG_RECONNECT_REQUIRED) != 0;
  });
  if (EFI_ERROR(SubmitQuestions(FormSet, Scope))) {
    if ((Report(DISPLAY_STATUS_SAVE_FAILED) & FORM_ACTION_DISCARD) != 0) {
      Discard(FormSet, Scope);
      return SUBMIT_OUTCOME::DISCARDED;
    }
    return SUBMIT_OUTCOME::STAY;
  }
  // Comes after the save, so a failed one does not ask for a reset.
  if (Reset) ResetRequired_ = gResetPending = true;
  if (Reconnect) FormSet->ReconnectPending = TRUE;
  ForEachQuestionIn(FormSet, Scope, [&](STATEMENT* Question) {
    EFI_BROWSER_ACTION_REQUEST Ignored;
    if (Question->Submitting && WantsCallbacks(FormSet, Question)) {
      (void)CallQuestion(FormSet, Question, EFI_BROWSER_ACTION_SUBMITTED, &Ignored);
    }
    Question->Submitting = FALSE;
  });
  return SUBMIT_OUTCOME::SAVED;
}

// Leaving a form set with changes asks what to do with them. Changes to
// questions that need the driver reconnected ask with that warning: its Y
// (FORM_ACTION_GOTO) saves them and reconnects, its N discards them.
bool SESSION::ConfirmLeave(FORM_SET* FormSet) {
  // Returns true when the form set may be left: nothing has changed, or the changes were saved or
  // discarded.
  if (!IsFormSetModified(FormSet)) return true;
  bool NeedsReconnect = false;
  ForEachQuestion(FormSet, [&](STATEMENT* Question) {
    NeedsReconnect = NeedsReconnect ||
                     (IsSaved(Question) && IsModified(Question) &&
                      (Question->QuestionFlags & EFI_IFR_FLAG_RECONNECT_REQUIRED) != 0);
  });
  UINTN Choice;
  if (NeedsReconnect) {
    const UINT32 Action = Report(DISPLAY_STATUS_RECONNECT_CHANGES_PENDING);
    Choice = (Action & FORM_ACTION_GOTO) != 0      ? FORM_ACTION_SUBMIT
             : (Action & FORM_ACTION_DISCARD) != 0 ? FORM_ACTION_DISCARD
                                                   : FORM_ACTION_NONE;
  } else {
    // After a renderer failure nobody can answer, which counts as no choice.
    Choice = EFI_ERROR(RendererStatus_) ? FORM_ACTION_NONE : Renderer_->AskSaveChanges();
  }
  // A submit that ended in a discard also allows leaving; just STAY holds the form set open.
  if (Choice == FORM_ACTION_SUBMIT) return Submit(FormSet, QUESTION_SCOPE::WholeFormSet(), true) != SUBMIT_OUTCOME::STAY;
  if (Choice == FORM_ACTION_DISCARD) {
    Discard(FormSet, QUESTION_SCOPE::WholeFormSet());
    return true;
  }
  return false;
}

void SESSION::Leave() {
  // When the visit below is another form of the same set, the edits stay with the open form set
  // and there is nothing to ask yet.
  if (Depth_ > 1 && Visits_[Depth_ - 2].FormSet == Top().FormSet) {
    Pop();
    return;
  }
  if (ConfirmLeave(Top().FormSet)) Pop();
}

void SESSION::Exit(bool Ask) {
  if (Ask) {
    bool Stay = false;
    // After one refusal the remaining form sets are not asked. Those already saved or discarded
    // stay so.
    ForEachOpenFormSet([&](FORM_SET* FormSet) { Stay = Stay || !ConfirmLeave(FormSet); });
    if (Stay) return;
  }
  // Run sees the flag after the current Step and then pops the visits, which sends the close
  // callbacks.
  Exiting_ = true;
}

// A driver's submit request saves every open form set, then leaves.
void SESSION::SubmitAndExit() {
  bool Stay = false;
  ForEachOpenFormSet([&](FORM_SET* FormSet) {
    // The first form set that has to stay ends the saving, and those saved before it remain saved.
    Stay = Stay || Submit(FormSet, QUESTION_SCOPE::WholeFormSet(), true) == SUBMIT_OUTCOME::STAY;
  });
  if (!Stay) Exiting_ = true;
}
