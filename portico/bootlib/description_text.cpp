/*
 * Cleans up raw device strings: fields are appended as printable characters, then blanks are
 * squeezed in place.
 */
#include "portico/bootlib/description_text.h"

void TidyBlanks(CHAR16* Text) {
  UINTN Kept = 0;
  for (UINTN I = 0; Text[I] != 0; ++I) {
    // Dropping blanks at the start and after a kept blank turns "  A  B " into "A B ".
    if (Text[I] == u' ' && (Kept == 0 || Text[Kept - 1] == u' ')) continue;
    Text[Kept++] = Text[I];
  }
  if (Kept > 0 && Text[Kept - 1] == u' ') --Kept;
  Text[Kept] = 0;
}

bool AppendAsciiField(STRING_BUILDER& Text, const UINT8* Field, UINTN Size, bool SwapWords) {
  for (UINTN I = 0; I < Size; ++I) {
    // I ^ 1 visits bytes 1, 0, 3, 2, so swapping needs an even Size.
    const UINT8 Byte = SwapWords ? Field[I ^ 1] : Field[I];
    if (Byte == 0) break;
    // Anything but printable ASCII reads as a blank rather than as garbage.
    if (!Text.TryAppendChar(Byte >= 0x20 && Byte < 0x7F ? Byte : u' ')) return false;
  }
  return true;
}

CHAR16* TidyResult(STRING_BUILDER& Text) {
  POOL_PTR<CHAR16> Result(Text.Release());
  if (!Result) return nullptr;
  TidyBlanks(Result.Get());
  return Result[0] == 0 ? nullptr : Result.Release();
}
