/*
 * Finds a value's name by walking a packed run of NUL-ended names, then tries value ranges and a
 * default text.
 */
#include "shell/lib/name_list.h"

#include "platform/runtime/str16.h"

const CHAR8* NameOf(const NAME_LIST& List, UINTN Value) {
  if (Value < List.First || Value - List.First >= List.Count) return nullptr;
  const CHAR8* Name = List.Names;
  // With First 3, value 5 skips two names, each with its terminator.
  for (UINTN Index = Value - List.First; Index != 0; --Index) Name += AsciiStrLen(Name) + 1;
  return *Name == '\0' ? nullptr : Name;
}

const CHAR8* NameOrRange(const NAME_LIST& List, const NAME_RANGE* Ranges, UINTN RangeCount, UINTN Value,
                         const CHAR8* Fallback) {
  const CHAR8* Name = NameOf(List, Value);
  for (UINTN I = 0; Name == nullptr && I < RangeCount; ++I)
    if (Value >= Ranges[I].Low && Value <= Ranges[I].High) Name = Ranges[I].Name;
  return Name == nullptr ? Fallback : Name;
}
