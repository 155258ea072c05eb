/*
 * Turns a numeric opcode into width, display form and 64-bit bounds, and steps a value between
 * those bounds. Values are held widened: NumericRangeOf passes the bounds through Widen, and a
 * value given to StepValue needs the same form. OrderKey then lets plain unsigned comparison serve
 * signed numbers too.
 */
#include "lantern/numeric_range.h"

#include "lantern/number_text.h"

namespace {

constexpr UINTN FLAGS_OFFSET = 13;
constexpr UINTN DATA_OFFSET = 14;
constexpr UINT64 SIGN_BIT = static_cast<UINT64>(1) << 63;

}  // namespace

NUMERIC_RANGE NumericRangeOf(OPCODE_VIEW Op) {
  const UINT8 Flags = Op.U8(FLAGS_OFFSET);
  NUMERIC_RANGE Range = {};
  Range.Width = static_cast<UINTN>(1) << (Flags & EFI_IFR_NUMERIC_SIZE);
  switch (Flags & EFI_IFR_DISPLAY) {
    case EFI_IFR_DISPLAY_UINT_DEC:
      Range.Display = NUMERIC_DISPLAY::UNSIGNED;
      break;
    case EFI_IFR_DISPLAY_UINT_HEX:
      Range.Display = NUMERIC_DISPLAY::HEX;
      break;
    default:
      Range.Display = NUMERIC_DISPLAY::SIGNED;
      break;
  }
  // Widen reads Width and Display, so both are set by now. A one-byte 0x80 becomes -128 if signed
  // and 128 otherwise.
  Range.Min = Widen(Range, Op.Number(DATA_OFFSET, Range.Width));
  Range.Max = Widen(Range, Op.Number(DATA_OFFSET + Range.Width, Range.Width));
  // The step is a distance, so it is never sign-extended.
  Range.Step = Op.Number(DATA_OFFSET + 2 * Range.Width, Range.Width);
  return Range;
}

UINT64 Widen(const NUMERIC_RANGE& Range, UINT64 Stored) {
  if (Range.Display == NUMERIC_DISPLAY::SIGNED) return static_cast<UINT64>(SignExtend(Stored, Range.Width));
  return Truncate(Stored, Range.Width);
}

UINT64 OrderKey(const NUMERIC_RANGE& Range, UINT64 Value) {
  // With the bit flipped, -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000, so -1
  // sorts first.
  return Range.Display == NUMERIC_DISPLAY::SIGNED ? Value ^ SIGN_BIT : Value;
}

// Flipping the same bit twice restores the value.
UINT64 FromOrderKey(const NUMERIC_RANGE& Range, UINT64 Key) { return OrderKey(Range, Key); }

UINTN FieldWidth(const NUMERIC_RANGE& Range) {
  if (Range.Display == NUMERIC_DISPLAY::HEX) return Range.Width * 2;
  UINTN Digits = 20;
  switch (Range.Width) {
    case 1:
      Digits = 3;
      break;
    case 2:
      Digits = 5;
      break;
    case 4:
      Digits = 10;
      break;
    default:
      break;
  }
  return Range.Display == NUMERIC_DISPLAY::SIGNED ? Digits + 1 : Digits;
}

UINT64 StepValue(const NUMERIC_RANGE& Range, UINT64 Value, bool Up) {
  const UINT64 Key = OrderKey(Range, Value);
  const UINT64 Min = OrderKey(Range, Range.Min);
  const UINT64 Max = OrderKey(Range, Range.Max);
  UINT64 Result;
  // With Max 10 and Step 4, 8 goes to 10, and 10 goes to Min.
  if (Up) {
    // Key + Step > Max, written so that neither side can wrap.
    if (Key >= Max || Max - Key < Range.Step) {
      Result = Key >= Max ? Min : Max;
    } else {
      Result = Key + Range.Step;
    }
  } else {
    if (Key <= Min || Key - Min < Range.Step) {
      Result = Key <= Min ? Max : Min;
    } else {
      Result = Key - Range.Step;
    }
  }
  return FromOrderKey(Range, Result);
}
