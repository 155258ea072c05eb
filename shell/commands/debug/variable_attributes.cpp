#include "shell/commands/debug/variable_attributes.h"

#include "platform/uefi/system_table.h"

namespace {

void Append(ATTRIBUTE_TEXT& Result, UINTN& Length, const CHAR16* Piece) {
  // A leading "+" is dropped: only pieces after the first are joined by one.
  if (Length == 0) ++Piece;
  while (*Piece != u'\0') Result.Text[Length++] = *Piece++;
  Result.Text[Length] = u'\0';
}

}  // namespace

ATTRIBUTE_TEXT AttributeText(UINT32 Attributes) {
  ATTRIBUTE_TEXT Result = {};
  UINTN Length = 0;
  if ((Attributes & EFI_VARIABLE_NON_VOLATILE) != 0) Append(Result, Length, u"+NV");
  // Runtime access implies boot-service access, so it is shown as both.
  if ((Attributes & EFI_VARIABLE_RUNTIME_ACCESS) != 0) {
    Append(Result, Length, u"+RT+BS");
  } else if ((Attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS) != 0) {
    Append(Result, Length, u"+BS");
  }
  if ((Attributes & EFI_VARIABLE_HARDWARE_ERROR_RECORD) != 0) Append(Result, Length, u"+HR");
  if ((Attributes & EFI_VARIABLE_AUTHENTICATED_WRITE_ACCESS) != 0) Append(Result, Length, u"+AW");
  if ((Attributes & EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS) != 0) Append(Result, Length, u"+AT");
  if (Length == 0) Append(Result, Length, u"+Invalid");
  return Result;
}
