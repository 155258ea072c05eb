/*
 * Appends to a buffer whose byte size travels beside its pointer: it is enlarged in one
 * reallocation first, then filled; without a size, a new buffer takes the source alone.
 */
#include "shell/lib/append_text.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

CHAR16* AppendText(CHAR16** String, UINTN* Size, const CHAR16* Source, UINTN Count) {
  if (String == nullptr) return nullptr;
  if (Source == nullptr) return *String;
  // Either a zero size or a null pointer means that no buffer exists; both are made to agree
  // before the string is measured.
  if (Size != nullptr && *Size == 0) *String = nullptr;
  if (Size != nullptr && *String == nullptr) *Size = 0;
  const UINTN SourceLength = StrLen(Source);
  if (Count == 0 || Count > SourceLength) Count = SourceLength;

  UINTN Capacity = 0;
  if (Size != nullptr) {
    const UINTN Used = *String == nullptr ? 0 : StrLen(*String);
    const UINTN Needed = (Used + 1 + Count) * sizeof(CHAR16);
    if (*Size < Needed) {
      // One step to the larger of the usual growth and what is needed, so an
      // empty source (Count 0) cannot keep the buffer growing by nothing.
      UINTN NewSize = *Size + 4 * Count * sizeof(CHAR16);
      // From nothing with Count 3, growth gives 24 bytes and Needed is 8, so 24 stands.
      if (NewSize < Needed) NewSize = Needed;
      auto* Grown = static_cast<CHAR16*>(ReallocatePool(*String, *String == nullptr ? 0 : *Size, NewSize));
      if (Grown == nullptr) {
        FreePool(*String);
        *String = nullptr;
        *Size = 0;
        return nullptr;
      }
      *String = Grown;
      *Size = NewSize;
    }
    Capacity = *Size / sizeof(CHAR16);
  } else {
    *String = static_cast<CHAR16*>(AllocateZeroPool((Count + 1) * sizeof(CHAR16)));
    if (*String == nullptr) return nullptr;
    Capacity = Count + 1;
  }
  CHAR16* Text = *String;
  // A buffer just allocated must already begin with a zero, since it is measured before anything
  // is written.
  UINTN Length = StrLen(Text);
  for (UINTN I = 0; I < Count && Length + 1 < Capacity; ++I) Text[Length++] = Source[I];
  Text[Length] = 0;
  return Text;
}
