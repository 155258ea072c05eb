/*
 * Passes a question's value to the driver's Callback in a temporary buffer and, for the actions
 * that allow it, converts what the driver left there back into the edit bytes. CallQuestion
 * chooses the conversion by the question's operand, in and out; CallWithText sends a string given
 * by the caller and takes nothing back. Both end in Call, which makes the actual protocol call.
 */
#include "browser/callbacks.h"

#include "browser/forms/ifr_reader.h"
#include "browser/forms/package_text.h"
#include "browser/forms/question_value.h"
#include "browser/reference.h"
#include "browser/typed_value.h"

namespace {

// The driver writes at most the union, or a buffer value's own width.
UINTN ValueRoom(const STATEMENT* Question) {
  return Question->Width > sizeof(EFI_IFR_TYPE_VALUE) ? Question->Width : sizeof(EFI_IFR_TYPE_VALUE);
}

// For any other action, what the driver writes into the buffer is dropped.
bool TakesValueBack(EFI_BROWSER_ACTION Action) {
  return Action == EFI_BROWSER_ACTION_RETRIEVE || Action == EFI_BROWSER_ACTION_CHANGING ||
         Action == EFI_BROWSER_ACTION_CHANGED;
}

EFI_STATUS Call(FORM_SET* FormSet, STATEMENT* Question, EFI_BROWSER_ACTION Action, UINT8 Type, UINT8* Value,
                EFI_BROWSER_ACTION_REQUEST* Request) {
  *Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  if (!WantsCallbacks(FormSet, Question)) return EFI_UNSUPPORTED;
  EFI_HII_CONFIG_ACCESS_PROTOCOL* Access = FormSet->ConfigAccess;
  return Access->Callback(Access, Action, Question->QuestionId, Type, reinterpret_cast<EFI_IFR_TYPE_VALUE*>(Value),
                          Request);
}

}  // namespace

bool WantsCallbacks(const FORM_SET* FormSet, const STATEMENT* Question) {
  return FormSet->ConfigAccess != nullptr && Question->IsQuestion &&
         (Question->QuestionFlags & EFI_IFR_FLAG_CALLBACK) != 0;
}

EFI_STATUS CallQuestion(FORM_SET* FormSet, STATEMENT* Question, EFI_BROWSER_ACTION Action,
                        EFI_BROWSER_ACTION_REQUEST* Request) {
  *Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  if (!WantsCallbacks(FormSet, Question)) return EFI_UNSUPPORTED;
  // The zeroed buffer matters: operands that fill in nothing, such as a password, hand the driver
  // a zero value.
  POOL_PTR<UINT8> Value(static_cast<UINT8*>(AllocateZeroPool(ValueRoom(Question))));
  if (!Value) return EFI_OUT_OF_RESOURCES;
  auto* Union = reinterpret_cast<EFI_IFR_TYPE_VALUE*>(Value.Get());
  UINT8* Edit = EditBytes(Question);
  switch (Question->Operand) {
    case EFI_IFR_STRING_OP: {
      POOL_PTR<CHAR16> Text(StringValueText(Question, Edit));
      if (!Text) return EFI_OUT_OF_RESOURCES;
      Union->string = CarryText(FormSet, Question, Text.Get());
      break;
    }
    case EFI_IFR_PASSWORD_OP:
      // A password goes to the driver only as the text just typed (CallWithText).
      break;
    case EFI_IFR_ORDERED_LIST_OP:
      // An ordered list can be wider than the union, so its bytes are copied raw at full width,
      // for which ValueRoom made room.
      CopyMem(Value.Get(), Edit, Question->Width);
      break;
    case EFI_IFR_ACTION_OP:
      if (Question->OpCode[1] >= sizeof(EFI_IFR_ACTION)) Union->string = IfrUint16(Question->OpCode, 13);
      break;
    case EFI_IFR_REF_OP:
      Union->ref = ReferenceTarget(Question);
      break;
    default:
      BytesToUnion(Question, Edit, Union);
      break;
  }
  const EFI_STATUS Status = Call(FormSet, Question, Action, Question->ValueType, Value.Get(), Request);
  // A failed callback leaves the edit value as it was, as does a question without edit bytes.
  if (EFI_ERROR(Status) || !TakesValueBack(Action) || Edit == nullptr) return Status;
  switch (Question->Operand) {
    case EFI_IFR_STRING_OP: {
      // The driver may have put another string id in the union, so the text is looked up afresh.
      // When the lookup fails, the old value stays.
      POOL_PTR<CHAR16> Text(PackageText(FormSet, Union->string));
      if (Text) (void)TextToStringBytes(Question, Text.Get(), Edit);
      break;
    }
    case EFI_IFR_PASSWORD_OP:
      break;
    case EFI_IFR_ORDERED_LIST_OP:
      CopyMem(Edit, Value.Get(), Question->Width);
      break;
    default:
      (void)UnionToBytes(Question, Question->ValueType, *Union, Edit);
      break;
  }
  return Status;
}

EFI_STATUS CallWithText(FORM_SET* FormSet, STATEMENT* Question, EFI_BROWSER_ACTION Action, const CHAR16* Text,
                        EFI_BROWSER_ACTION_REQUEST* Request) {
  *Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  if (!WantsCallbacks(FormSet, Question)) return EFI_UNSUPPORTED;
  EFI_IFR_TYPE_VALUE Value = {};
  if (Text != nullptr) {
    Value.string = CarryText(FormSet, Question, Text);
    // Id 0 tells the driver there is no text, so a failure to carry the text must not reach it as
    // that.
    if (Value.string == 0) return EFI_OUT_OF_RESOURCES;
  }
  // The type is always string here, whatever the question's own value type is.
  const EFI_STATUS Status = Call(FormSet, Question, Action, EFI_IFR_TYPE_STRING, reinterpret_cast<UINT8*>(&Value),
                                 Request);
  // Wiped only after the callback returns, since the driver needs the id to find the text during
  // the call; it happens whatever the status.
  if (Text != nullptr) (void)CarryText(FormSet, Question, u"");
  return Status;
}
