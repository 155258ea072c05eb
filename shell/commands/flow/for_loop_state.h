// The state of a running `for` loop, kept in its line's Data between passes.
#pragma once

#include "platform/uefi/base.h"

constexpr UINT32 FOR_LOOP_SIGNATURE = 0x73494653;  // "SFIs" in memory order

// One pool block: the record, then its text storage (the set text, then the
// variable name; for a range only the name). Freed as a whole.
struct FOR_LOOP_STATE {
  UINT32 Signature;
  INTN Current;
  INTN End;
  INTN Step;  // 0: a set, or a range whose step 0 runs no pass
  CHAR16* VariableName;
  CHAR16* SetText;      // nullptr for a range
  CHAR16* SetPosition;  // the next unread character of SetText
  BOOLEAN RemoveVariable;
};

// A state with room for SetText (nullptr for none) and VariableName copied in;
// nullptr when out of memory.
FOR_LOOP_STATE* CreateForLoopState(const CHAR16* SetText, const CHAR16* VariableName);
