/*
 * Picks the bytes that hold a question's value, and builds reading, writing, comparing and copying
 * on that choice. EditBytes and SavedBytes test the same conditions in the same order, so both
 * give the same kind of place and Width bytes can be compared or copied between them. A change to
 * one selection must be made in the other.
 */
#include "browser/forms/question_value.h"

#include "platform/runtime/pool.h"

UINT8* EditBytes(const STATEMENT* Question) {
  if (!Question->IsQuestion || Question->Width == 0) return nullptr;
  if (Question->NameValue != nullptr) return Question->NameValue->Edit;
  if (Question->Storage != nullptr) return Question->Storage->Edit + Question->VarOffset;
  return Question->LocalEdit;
}

UINT8* SavedBytes(const STATEMENT* Question) {
  if (!Question->IsQuestion || Question->Width == 0) return nullptr;
  if (Question->NameValue != nullptr) return Question->NameValue->Saved;
  if (Question->Storage != nullptr) return Question->Storage->Saved + Question->VarOffset;
  return Question->LocalSaved;
}

UINT64 ReadNumber(const UINT8* Bytes, UINTN Width) {
  UINT64 Value = 0;
  // Goes from the highest byte down, so 34 12 reads as 0x1234; bytes past the eighth are ignored.
  for (UINTN I = Width < 8 ? Width : 8; I > 0; --I) Value = (Value << 8) | Bytes[I - 1];
  return Value;
}

void WriteNumber(UINT8* Bytes, UINTN Width, UINT64 Value) {
  for (UINTN I = 0; I < Width; ++I) {
    // Shifting a 64-bit value by 64 or more is undefined, so wider fields get zeros there.
    Bytes[I] = I < 8 ? static_cast<UINT8>(Value >> (8 * I)) : UINT8{0};
  }
}

UINT64 QuestionNumber(const STATEMENT* Question) {
  const UINT8* Bytes = EditBytes(Question);
  // The numeric type codes come before the boolean one, so this comparison lets through just
  // numbers and booleans.
  if (Bytes == nullptr || Question->ValueType > EFI_IFR_TYPE_BOOLEAN) return 0;
  return ReadNumber(Bytes, Question->Width);
}

bool IsModified(const STATEMENT* Question) {
  const UINT8* Edit = EditBytes(Question);
  return Edit != nullptr && CompareMem(Edit, SavedBytes(Question), Question->Width) != 0;
}

void KeepEdit(STATEMENT* Question) {
  if (UINT8* Edit = EditBytes(Question)) CopyMem(SavedBytes(Question), Edit, Question->Width);
}

void DiscardEdit(STATEMENT* Question) {
  if (UINT8* Edit = EditBytes(Question)) CopyMem(Edit, SavedBytes(Question), Question->Width);
}

UINTN StringValueLength(const UINT8* Bytes, UINTN Width) {
  // Counts whole two-byte characters without aligned access; an odd last byte is left out, and a
  // field without a NUL ends at Width.
  UINTN Length = 0;
  while (2 * Length + 1 < Width && (Bytes[2 * Length] | Bytes[2 * Length + 1]) != 0) ++Length;
  return Length;
}

bool KeepsFirmwareClock(const STATEMENT* Question) {
  if (Question->Storage != nullptr) return false;
  if (Question->Operand == EFI_IFR_DATE_OP) return (Question->Flags & EFI_QF_DATE_STORAGE) == QF_DATE_STORAGE_TIME;
  if (Question->Operand == EFI_IFR_TIME_OP) return (Question->Flags & QF_TIME_STORAGE) == QF_TIME_STORAGE_TIME;
  return false;
}

bool IsSaved(const STATEMENT* Question) { return Question->Storage != nullptr || KeepsFirmwareClock(Question); }
