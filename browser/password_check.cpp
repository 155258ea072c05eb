/*
 * Passes a typed password to the driver of the current form set as a changing callback and returns
 * the driver's status.
 */
#include "browser/password_check.h"

#include "browser/callbacks.h"
#include "browser/display_builder.h"
#include "browser/session.h"

EFI_STATUS EFIAPI PasswordCheck(DISPLAY_FORM* Form, DISPLAY_STATEMENT* Statement, CHAR16* Password) {
  SESSION* Session = CurrentSession();
  if (Session == nullptr || Session->CurrentFormSet() == nullptr) return EFI_NOT_READY;
  STATEMENT* Question = SourceOf(Form, Statement);
  if (Question == nullptr || Question->Operand != EFI_IFR_PASSWORD_OP) return EFI_INVALID_PARAMETER;
  FORM_SET* FormSet = Session->CurrentFormSet();
  if (!WantsCallbacks(FormSet, Question)) return EFI_UNSUPPORTED;
  EFI_BROWSER_ACTION_REQUEST Ignored;
  // The status is the whole answer; an action the driver requests here is not carried out.
  return CallWithText(FormSet, Question, EFI_BROWSER_ACTION_CHANGING, Password, &Ignored);
}
