// The storage, display form and bounds of a numeric question, from its
// opcode: flags at byte 13 (storage size in bits 0-1, display in bits 4-5),
// then minimum, maximum and step in the storage size.
#pragma once

#include "lantern/opcode_view.h"

enum class NUMERIC_DISPLAY : UINT8 { SIGNED, UNSIGNED, HEX };

struct NUMERIC_RANGE {
  UINTN Width;  // storage bytes: 1, 2, 4 or 8
  NUMERIC_DISPLAY Display;
  // Signed bounds are sign-extended from the storage size.
  UINT64 Min;
  UINT64 Max;
  UINT64 Step;
};

NUMERIC_RANGE NumericRangeOf(OPCODE_VIEW Op);

// Numbers mapped so that unsigned comparison orders them as the display
// does: signed values have their sign bit flipped.
UINT64 OrderKey(const NUMERIC_RANGE& Range, UINT64 Value);
UINT64 FromOrderKey(const NUMERIC_RANGE& Range, UINT64 Key);
// A value read from the storage as a 64-bit number of the range's kind.
UINT64 Widen(const NUMERIC_RANGE& Range, UINT64 Stored);

// The input field of the editor: 2 hex digits a storage byte; 3, 5, 10 or 20
// decimal digits for 1, 2, 4 or 8 bytes, one more for a sign.
UINTN FieldWidth(const NUMERIC_RANGE& Range);

// One step up (Up) or down from Value, as '+' and '-' do: past a bound the
// result is that bound, and from the bound itself it wraps to the other one.
UINT64 StepValue(const NUMERIC_RANGE& Range, UINT64 Value, bool Up);
