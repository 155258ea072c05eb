// What the value column shows for numerics, dates, times, checkboxes and
// strings, and how numbers step and dates keep their days.
#include "lantern/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"
#include "lantern/date_time.h"
#include "lantern/numeric_range.h"
#include "platform/hii/ifr_builder.h"

namespace {

// Checks the text shown for a question's value and the arithmetic behind editing it. For the text,
// a test builds one opcode and gives it with a value to TextOf, which wraps both in a statement
// and a menu entry and returns what AppendValueText writes. The stepping and date tests need no
// firmware fixture: they call their functions directly on plain values.
constexpr IFR_QUESTION QUESTION = {2, 3, 0x100, 0, 0, 0};

class VALUE_TEXT_TEST : public hostfw::FIRMWARE_TEST {
 protected:
  // The value text of a statement whose opcode is the builder's first.
  std::u16string TextOf(const IFR_BUILDER& Ifr, const DISPLAY_VALUE& Value, UINT8 Sequence = 0) {
    DISPLAY_STATEMENT Statement = {};
    // Points into the builder's bytes, so the builder must outlive this call.
    Statement.OpCode = const_cast<UINT8*>(Ifr.Data());
    Statement.Value = Value;
    InitializeListHead(&Statement.Options);
    InitializeListHead(&Statement.Nested);
    MENU_ENTRY Entry = {};
    Entry.Statement = &Statement;
    Entry.Op = OPCODE_VIEW(Statement.OpCode);
    // Selects the part of a date or time to show, 0 to 2, as each part is an entry of its own.
    Entry.Sequence = Sequence;
    STRING_BUILDER Out;
    EXPECT_EQ(AppendValueText(Entry, false, &Out), EFI_SUCCESS);
    return std::u16string(Out.Text(), Out.Length());
  }
};

// Fills all 64 bits whatever the type, so a case can set bits beyond the storage size of its
// question.
DISPLAY_VALUE Number(UINT8 Type, UINT64 Value) {
  DISPLAY_VALUE V = {};
  V.Type = Type;
  V.Value.u64 = Value;
  return V;
}

TEST_F(VALUE_TEXT_TEST, NumericsShowTheirDisplayFormInTheirStorageSize) {
  struct CASE {
    UINT8 Flags;
    UINT64 Value;
    const char16_t* Text;
  };
  // The storage size in the flags decides where the sign bit is: 0xFF in one byte is 255 - 256 =
  // -1, and 0x8000 in two bytes is 32768 - 65536 = -32768. For 0x1FF in one byte only 0xFF is
  // left, which shows as 255.
  const CASE CASES[] = {
      {EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_INT_DEC, 0xFF, u"[-1]"},
      {EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_INT_DEC, 0x7F, u"[127]"},
      {EFI_IFR_NUMERIC_SIZE_2 | EFI_IFR_DISPLAY_INT_DEC, 0x8000, u"[-32768]"},
      {EFI_IFR_NUMERIC_SIZE_4 | EFI_IFR_DISPLAY_INT_DEC, 0xFFFFFFF6, u"[-10]"},
      {EFI_IFR_NUMERIC_SIZE_8 | EFI_IFR_DISPLAY_INT_DEC, 0x8000000000000000, u"[-9223372036854775808]"},
      {EFI_IFR_NUMERIC_SIZE_1 | EFI_IFR_DISPLAY_UINT_DEC, 0x1FF, u"[255]"},  // bits past the storage do not show
      {EFI_IFR_NUMERIC_SIZE_8 | EFI_IFR_DISPLAY_UINT_DEC, ~0ULL, u"[18446744073709551615]"},
      {EFI_IFR_NUMERIC_SIZE_4 | EFI_IFR_DISPLAY_UINT_HEX, 0xBEEF, u"[BEEF]"},  // upper case, as everywhere
      {EFI_IFR_NUMERIC_SIZE_8 | EFI_IFR_DISPLAY_UINT_HEX, 0, u"[0]"},
  };
  for (const CASE& Case : CASES) {
    IFR_BUILDER Ifr;
    Ifr.Numeric(QUESTION, Case.Flags, 0, 0, 0);
    // The value's type is the 64-bit one in every case, so the width can only come from the
    // opcode's flags.
    EXPECT_EQ(TextOf(Ifr, Number(EFI_IFR_TYPE_NUM_SIZE_64, Case.Value)), Case.Text) << Case.Value;
  }
}

TEST_F(VALUE_TEXT_TEST, DatesAndTimesShowAsThreePartsAtTheirOffsets) {
  IFR_BUILDER Date;
  Date.Date(QUESTION);
  DISPLAY_VALUE Value = {};
  Value.Type = EFI_IFR_TYPE_DATE;
  Value.Value.date = {2025, 3, 7};
  EXPECT_EQ(TextOf(Date, Value, 0), u"[03/");
  // Each part is indented by the columns of the parts before it: "[03/" takes four, and with "07/"
  // it is seven for the year.
  EXPECT_EQ(TextOf(Date, Value, 1), u"    07/");
  EXPECT_EQ(TextOf(Date, Value, 2), u"       2025]");
  // The browser marks what it could not read with 0xFF.
  Value.Value.date = {0xFFFF, 0xFF, 0xFF};
  // The literal is split because two question marks followed by a slash form a trigraph, which
  // some language modes read as a backslash.
  EXPECT_EQ(TextOf(Date, Value, 0),
            u"[?"
            u"?/");
  EXPECT_EQ(TextOf(Date, Value, 2), u"       ????]");

  IFR_BUILDER Time;
  Time.Time(QUESTION);
  Value.Type = EFI_IFR_TYPE_TIME;
  // Only the minute is unreadable here; the hour and the second must still show as numbers.
  Value.Value.time = {9, 0xFF, 5};
  EXPECT_EQ(TextOf(Time, Value, 0), u"[09:");
  EXPECT_EQ(TextOf(Time, Value, 1),
            u"    ?"
            u"?:");
  EXPECT_EQ(TextOf(Time, Value, 2), u"       05]");
}

TEST_F(VALUE_TEXT_TEST, CheckboxesAndStrings) {
  IFR_BUILDER Box;
  Box.CheckBox(QUESTION);
  EXPECT_EQ(TextOf(Box, Number(EFI_IFR_TYPE_BOOLEAN, 1)), u"[X]");
  EXPECT_EQ(TextOf(Box, Number(EFI_IFR_TYPE_BOOLEAN, 0)), u"[ ]");

  IFR_BUILDER String;
  String.String(QUESTION, 0, 8);
  char16_t Text[4] = {u'a', u'b', u'c', u'd'};  // fills its buffer: no terminator
  DISPLAY_VALUE Value = {};
  Value.Type = EFI_IFR_TYPE_STRING;
  Value.Buffer = reinterpret_cast<UINT8*>(Text);
  // The length is in bytes: eight for four characters. It is all that ends the text here.
  Value.BufferLen = sizeof(Text);
  EXPECT_EQ(TextOf(String, Value), u"abcd");
  // With the terminator first the text is empty, and an underscore stands in for it.
  Text[0] = 0;
  EXPECT_EQ(TextOf(String, Value), u"_");
}

TEST(NUMERIC_STEP, PastABoundToItFromTheBoundAround) {
  struct CASE {
    NUMERIC_DISPLAY Display;
    UINTN Width;
    INT64 Min;
    INT64 Max;
    UINT64 Step;
    INT64 Value;
    bool Up;
    INT64 Expected;
  };
  // A step that would pass a bound stops at it: 254 + 5 = 259 gives 255, and -298 - 7 = -305 gives
  // -300. Only a step that starts on the bound goes around to the other one, so 255 up gives 0.
  const CASE CASES[] = {
      {NUMERIC_DISPLAY::UNSIGNED, 1, 0, 255, 5, 10, true, 15},
      {NUMERIC_DISPLAY::UNSIGNED, 1, 0, 255, 5, 254, true, 255},
      {NUMERIC_DISPLAY::UNSIGNED, 1, 0, 255, 5, 255, true, 0},
      {NUMERIC_DISPLAY::UNSIGNED, 1, 0, 255, 5, 3, false, 0},
      {NUMERIC_DISPLAY::UNSIGNED, 1, 0, 255, 5, 0, false, 255},
      {NUMERIC_DISPLAY::SIGNED, 2, -300, 300, 7, -298, false, -300},
      {NUMERIC_DISPLAY::SIGNED, 2, -300, 300, 7, -300, false, 300},
      {NUMERIC_DISPLAY::SIGNED, 2, -300, 300, 7, -1, true, 6},
      // Near the ends of 64 bits the sums would wrap; the bounds still hold.
      {NUMERIC_DISPLAY::UNSIGNED, 8, 0, -1, 10, -5, true, -1},
      {NUMERIC_DISPLAY::SIGNED, 8, INT64_MIN, INT64_MAX, 10, INT64_MIN + 3, false, INT64_MIN},
      {NUMERIC_DISPLAY::SIGNED, 8, INT64_MIN, INT64_MAX, 10, INT64_MAX - 3, true, INT64_MAX},
  };
  for (const CASE& C : CASES) {
    // The casts keep the bit patterns. In the unsigned 64-bit case Max = -1 is therefore the
    // largest value and -5 lies four below it, where adding 10 would wrap to 5.
    const NUMERIC_RANGE Range = {C.Width, C.Display, static_cast<UINT64>(C.Min), static_cast<UINT64>(C.Max), C.Step};
    EXPECT_EQ(static_cast<INT64>(StepValue(Range, static_cast<UINT64>(C.Value), C.Up)), C.Expected)
        << C.Value << (C.Up ? " up" : " down");
  }
}

TEST(DATE_PARTS, DaysFollowTheMonthAndTheLeapYears) {
  struct CASE {
    UINTN Month;
    UINTN Year;
    UINTN Days;
  };
  // 1900 is divisible by 100 but not by 400 and so is no leap year, while 2000 is one. Month 13
  // does not exist and still gets 31 days.
  const CASE CASES[] = {{1, 2023, 31}, {4, 2023, 30}, {2, 2023, 28},  {2, 2024, 29},
                        {2, 1900, 28}, {2, 2000, 29}, {11, 2023, 30}, {13, 2023, 31}};
  for (const CASE& C : CASES) EXPECT_EQ(DaysInMonth(C.Month, C.Year), C.Days) << C.Month << "/" << C.Year;

  DISPLAY_VALUE Value = {};
  Value.Value.date = {2024, 1, 31};
  // Part 0 is the month, 1 the day and 2 the year. January 31 moved to February 2024 becomes the
  // 29th.
  const DISPLAY_VALUE February = WithDatePart(Value, false, 0, 2);
  EXPECT_EQ(February.Value.date.Day, 29);                               // clamped to the month
  EXPECT_EQ(WithDatePart(February, false, 2, 2023).Value.date.Day, 1);  // no 29th in 2023: the 1st
  EXPECT_EQ(WithDatePart(February, false, 2, 2028).Value.date.Day, 29);
  // The upper end of the day's range depends on the month and year in the value, here February
  // 2024.
  EXPECT_EQ(DatePartRange(February, false, 1).Max, 29U);
}

}  // namespace
