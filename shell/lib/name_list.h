// Compact ASCII name tables for enumerated values: one text of NUL-ended
// names for consecutive values, so that a table costs its characters and no
// pointer per name (each pointer in an image also carries a relocation).
#pragma once

#include "platform/uefi/base.h"

// Names of the values First, First + 1, ...: "Other\0" "Unknown\0" ...,
// each name ended by its own "\0" (written as separate literals, so that a
// name starting with a digit is no octal escape). An empty name is a value
// without one.
struct NAME_LIST {
  const CHAR8* Names;
  UINT16 First;
  UINT16 Count;
};

template <UINTN N>
constexpr NAME_LIST Names(UINT16 First, const char (&Text)[N]) {
  UINT16 Count = 0;
  for (UINTN I = 0; I + 1 < N; ++I)
    if (Text[I] == '\0') ++Count;
  return NAME_LIST{Text, First, Count};
}

// A name for a whole range of values (vendor and OEM ranges, reserved ones).
struct NAME_RANGE {
  UINT16 Low;
  UINT16 High;
  const CHAR8* Name;
};

// The name of Value, or nullptr when the list has none.
const CHAR8* NameOf(const NAME_LIST& List, UINTN Value);
// The same, then the ranges, then Fallback.
const CHAR8* NameOrRange(const NAME_LIST& List, const NAME_RANGE* Ranges, UINTN RangeCount, UINTN Value,
                         const CHAR8* Fallback);
template <UINTN N>
const CHAR8* NameOrRange(const NAME_LIST& List, const NAME_RANGE (&Ranges)[N], UINTN Value, const CHAR8* Fallback) {
  return NameOrRange(List, Ranges, N, Value, Fallback);
}
