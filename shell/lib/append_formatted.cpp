/*
 * Builds a new pool string in two formatting passes: the first only counts characters, the second
 * writes them behind a copy of the old text.
 */
#include "shell/lib/append_formatted.h"

#include "platform/runtime/str16.h"
#include "shell/lib/formatter.h"

CHAR16* AppendFormattedV(const CHAR16* String, const CHAR16* Format, VA_LIST Marker) {
  if (Format == nullptr) return nullptr;
  VA_LIST Measure;
  // Formatting uses up a VA_LIST, so measuring walks a copy and Marker stays fresh for the second
  // pass.
  VA_COPY(Measure, Marker);
  const UINTN Added = FormatTextV(nullptr, 0, Format, Measure);
  VA_END(Measure);

  const UINTN Old = String == nullptr ? 0 : StrLen(String);
  const UINTN Total = Old + Added + 1;
  // A sum that wraps around lands below Added and is refused.
  if (Total < Added) return nullptr;
  auto* Result = static_cast<CHAR16*>(AllocatePool(Total * sizeof(CHAR16)));
  if (Result == nullptr) return nullptr;
  if (Old != 0) CopyMem(Result, String, Old * sizeof(CHAR16));
  (void)FormatTextV(Result + Old, (Added + 1) * sizeof(CHAR16), Format, Marker);
  return Result;
}

CHAR16* AppendFormatted(const CHAR16* String, const CHAR16* Format, ...) {
  VA_LIST Marker;
  VA_START(Marker, Format);
  CHAR16* Result = AppendFormattedV(String, Format, Marker);
  VA_END(Marker);
  return Result;
}
