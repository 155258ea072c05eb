// The argument checks behind date, time and timezone: the time-like text
// forms, the field split and the range check that keeps a bad field out of
// the clock.
#include "shell/commands/files/clock_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "hostfw/testing/firmware_test.h"

namespace {

using CLOCK_FIELDS_TEST = hostfw::FIRMWARE_TEST;

// One call of IsTimeLikeText with its arguments and the answer expected from it.
struct TIME_LIKE_CASE {
  std::u16string Text;
  CHAR16 Separator;
  // Minimum and Maximum count separators, not fields: "12:30" has one colon and "12:30:15" has
  // two, so both fit a range of 1 to 2.
  UINTN Minimum;
  UINTN Maximum;
  // Allows a single minus sign at the front and no more, so "--5:00" fails even when this is set.
  BOOLEAN LeadingMinus;
  BOOLEAN Expected;
};

TEST_F(CLOCK_FIELDS_TEST, TimeLikeTextForms) {
  // "/1/1" has the two separators it needs and fails because nothing stands before the first.
  const TIME_LIKE_CASE CASES[] = {
      {u"2/29/24", u'/', 2, 2, FALSE, TRUE},   {u"1/1", u'/', 2, 2, FALSE, FALSE},
      {u"1-1-2024", u'/', 2, 2, FALSE, FALSE}, {u"/1/1", u'/', 2, 2, FALSE, FALSE},
      {u"12:30", u':', 1, 2, FALSE, TRUE},     {u"12:30:15", u':', 1, 2, FALSE, TRUE},
      {u"1:2:3:4", u':', 1, 2, FALSE, FALSE},  {u"-5:00", u':', 1, 1, TRUE, TRUE},
      {u"-5:00", u':', 1, 1, FALSE, FALSE},    {u"--5:00", u':', 1, 1, TRUE, FALSE},
      {u"5:3a", u':', 1, 1, TRUE, FALSE},      {u"", u':', 1, 1, TRUE, FALSE},
  };
  for (const TIME_LIKE_CASE& Case : CASES) {
    EXPECT_EQ(IsTimeLikeText(Case.Text.c_str(), Case.Separator, Case.Minimum, Case.Maximum, Case.LeadingMinus),
              Case.Expected)
        << std::string(Case.Text.begin(), Case.Text.end());
  }
}

TEST_F(CLOCK_FIELDS_TEST, FieldsAreDecimalAndMissingOnesAreReported) {
  UINTN Value = 0;
  // Fields are numbered from zero. A leading zero does not make the number octal, where 08 would
  // be no number.
  EXPECT_TRUE(ClockField(u"08/09/2024", u'/', 0, &Value));
  EXPECT_EQ(Value, 8u);
  EXPECT_TRUE(ClockField(u"08/09/2024", u'/', 2, &Value));
  EXPECT_EQ(Value, 2024u);
  // 257 is kept whole, so that the range check sees it and not its low byte.
  EXPECT_TRUE(ClockField(u"1/257/2024", u'/', 1, &Value));
  EXPECT_EQ(Value, 257u);
  EXPECT_FALSE(ClockField(u"1/1", u'/', 2, &Value));
  // The separators are there but the field between them is empty, which counts as missing.
  EXPECT_FALSE(ClockField(u"1//3", u'/', 1, &Value));
  // A field can also be refused for its size, even though it consists of digits alone.
  EXPECT_FALSE(ClockField(u"99999:1", u':', 0, &Value));
}

// The default zone, 2047, is the UEFI value for an unspecified time zone. The fields not set here
// are zero.
EFI_TIME Time(UINT16 Year, UINT8 Month, UINT8 Day, UINT8 Hour, UINT8 Minute, UINT8 Second, INT16 Zone = 2047,
              UINT8 Daylight = 0) {
  EFI_TIME T{};
  T.Year = Year;
  T.Month = Month;
  T.Day = Day;
  T.Hour = Hour;
  T.Minute = Minute;
  T.Second = Second;
  T.TimeZone = Zone;
  T.Daylight = Daylight;
  return T;
}

// Each refused time has one bad field, so no other check can hide a missing one. 2000 is a leap
// year because 400 divides it and 1900 is not; -1440 and 1440 minutes bound the zone, and Daylight
// may use its two low bits, so 3 passes and 4 fails.
TEST_F(CLOCK_FIELDS_TEST, EveryFieldIsRangeChecked) {
  EXPECT_TRUE(IsValidClockTime(Time(2024, 2, 29, 23, 59, 59)));
  EXPECT_TRUE(IsValidClockTime(Time(2000, 2, 29, 0, 0, 0, -1440, 3)));
  EXPECT_FALSE(IsValidClockTime(Time(2023, 2, 29, 0, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(1900, 2, 29, 0, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 4, 31, 0, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 13, 1, 0, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 0, 1, 0, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(0xFFFF, 1, 1, 0, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 1, 1, 24, 0, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 1, 1, 0, 60, 0)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 1, 1, 0, 0, 60)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 1, 1, 0, 0, 0, 1441)));
  EXPECT_FALSE(IsValidClockTime(Time(2024, 1, 1, 0, 0, 0, 0, 4)));
}

TEST_F(CLOCK_FIELDS_TEST, ZoneOffsetIsUtcMinusTheStoredMinutes) {
  const ZONE_OFFSET West = ZoneOffset(300);
  EXPECT_EQ(std::u16string(West.Sign), u"-");
  EXPECT_EQ(West.Hours, 5u);
  EXPECT_EQ(West.Minutes, 0u);
  // A negative zone lies east of UTC: 345 minutes are 5 hours and 45 minutes, and the sign is held
  // apart from the two numbers.
  const ZONE_OFFSET East = ZoneOffset(-345);
  EXPECT_EQ(std::u16string(East.Sign), u"+");
  EXPECT_EQ(East.Hours, 5u);
  EXPECT_EQ(East.Minutes, 45u);
  EXPECT_EQ(std::u16string(ZoneOffset(0).Sign), u"+");
}

}  // namespace
