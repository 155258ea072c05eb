// Conversions between test strings and the pool strings of the code under test.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/pool.h"

inline std::u16string TextOf(const CHAR16* Value) { return Value == nullptr ? u"(null)" : std::u16string(Value); }

// Copies Text into a new pool string, as the shell's callers hand lines over.
inline CHAR16* PoolText(const std::u16string& Text) {
  return static_cast<CHAR16*>(AllocateCopyPool(Text.c_str(), (Text.size() + 1) * sizeof(CHAR16)));
}

// Takes and frees a pool string.
inline std::u16string TakeText(CHAR16* Value) {
  std::u16string Result = TextOf(Value);
  FreePool(Value);
  return Result;
}
