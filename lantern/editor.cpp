/*
 * Routes the highlighted menu entry to the edit routine for its opcode, and holds the check box
 * routine, which needs no typing.
 */
#include "lantern/editor.h"

#include "platform/runtime/pool.h"

EFI_STATUS EditQuestion(SESSION* Session, STEP Step) {
  const UINTN Index = Session->Highlight;
  // NO_ENTRY is tested first, since it must not be used as an index into Entries.
  if (Index == NO_ENTRY || !IsEditable(Session->Menu.Entries[Index])) return EFI_DEVICE_ERROR;
  switch (Session->Menu.Entries[Index].Op.Code()) {
    case EFI_IFR_CHECKBOX_OP:
      return ToggleCheckBox(Session, Index);
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_ORDERED_LIST_OP:
      return SelectOption(Session, Index);
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
      // Step matters only here; the other kinds of question ignore it.
      return EditInline(Session, Index, Step);
    case EFI_IFR_STRING_OP:
      return EditString(Session, Index);
    case EFI_IFR_PASSWORD_OP:
      return EditPassword(Session, Index);
    default:
      return EFI_DEVICE_ERROR;
  }
}

EFI_STATUS ToggleCheckBox(SESSION* Session, UINTN Index) {
  const DISPLAY_VALUE& Current = Session->Menu.Entries[Index].Statement->Value;
  // The statement keeps its old value; the new one goes only into the result.
  DISPLAY_VALUE& Input = Session->Result->Input;
  Input.Type = Current.Type;
  // Cleared as a whole, so no bytes of an earlier, wider input stay beside the flag.
  ZeroMem(&Input.Value, sizeof(Input.Value));
  Input.Value.b = Current.Value.b != 0 ? FALSE : TRUE;
  return EFI_SUCCESS;
}
