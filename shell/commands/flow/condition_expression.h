// One expression of an `if` condition: a comparison, a test function, either
// one negated by a leading "not".
#pragma once

#include "platform/uefi/base.h"

struct CONDITION_FLAGS {
  bool IgnoreCase;   // /i: texts compare without regard to case
  bool ForceString;  // /s: numbers compare as texts
};

// Evaluates Arguments[0..Count-1] into *Result. EFI_INVALID_PARAMETER after
// the syntax message has been printed; EFI_OUT_OF_RESOURCES.
EFI_STATUS EvaluateExpression(CHAR16* const* Arguments, UINTN Count, CONDITION_FLAGS Flags, bool* Result);
