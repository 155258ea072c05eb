/*
 * Supplies the fixed answers for file members that a handle kind does not implement, and the rule
 * for reading text out of a write buffer.
 */
#include "shell/core/file_handle.h"

EFI_STATUS EFIAPI FileOpenNotFound(EFI_FILE_PROTOCOL*, EFI_FILE_PROTOCOL**, const CHAR16*, UINT64, UINT64) {
  return EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI FileNothingToDo(EFI_FILE_PROTOCOL*) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI FileReadUnsupported(EFI_FILE_PROTOCOL*, UINTN*, VOID*) { return EFI_UNSUPPORTED; }

EFI_STATUS EFIAPI FileWriteUnsupported(EFI_FILE_PROTOCOL*, UINTN*, const VOID*) { return EFI_UNSUPPORTED; }

EFI_STATUS EFIAPI FileGetPositionUnsupported(EFI_FILE_PROTOCOL*, UINT64*) { return EFI_UNSUPPORTED; }

EFI_STATUS EFIAPI FileSetPositionUnsupported(EFI_FILE_PROTOCOL*, UINT64) { return EFI_UNSUPPORTED; }

EFI_STATUS EFIAPI FileGetInfoUnsupported(EFI_FILE_PROTOCOL*, const EFI_GUID*, UINTN*, VOID*) {
  return EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI FileSetInfoUnsupported(EFI_FILE_PROTOCOL*, const EFI_GUID*, UINTN, const VOID*) {
  return EFI_UNSUPPORTED;
}

CHAR16_VIEW WrittenText(UINTN BufferSize, const VOID* Buffer) {
  const auto* Text = static_cast<const CHAR16*>(Buffer);
  // The division drops an odd last byte, so 7 bytes give 3 characters. The mark test and the NUL
  // search stay within this count, so Buffer needs no terminator. The returned view points into
  // Buffer and lives no longer than it.
  UINTN Length = BufferSize / sizeof(CHAR16);
  if (Length != 0 && Text[0] == UNICODE_BOM) {
    ++Text;
    --Length;
  }
  UINTN End = 0;
  while (End < Length && Text[End] != 0) ++End;
  return CHAR16_VIEW(Text, End);
}
