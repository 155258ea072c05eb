/*
 * Checks the runtime clock: where a run starts, how Stall moves it, which times SetTime accepts,
 * and that a time once set is read back with its zone and daylight flags. The fixture's clock is
 * virtual, so the tests can expect exact minutes and seconds after a stall. The parser for the
 * time option is tested on its own, without a firmware.
 */
#include <gtest/gtest.h>

#include "hostfw/testing/firmware_test.h"

namespace hostfw {
namespace {

// Fills in an EFI_TIME and checks nothing, so that the tests can also build impossible dates. The
// defaults mean midnight with no zone and no daylight flags.
EFI_TIME Time(UINT16 Year, UINT8 Month, UINT8 Day, UINT8 Hour = 0, UINT8 Minute = 0, UINT8 Second = 0,
              UINT32 Nanosecond = 0, INT16 TimeZone = EFI_UNSPECIFIED_TIMEZONE, UINT8 Daylight = 0) {
  EFI_TIME T{};
  T.Year = Year;
  T.Month = Month;
  T.Day = Day;
  T.Hour = Hour;
  T.Minute = Minute;
  T.Second = Second;
  T.Nanosecond = Nanosecond;
  T.TimeZone = TimeZone;
  T.Daylight = Daylight;
  return T;
}

using TIME_TEST = FIRMWARE_TEST;

TEST_F(TIME_TEST, VirtualRunsStartAtTheDocumentedDateAndMoveWithStall) {
  EFI_TIME Now{};
  EFI_TIME_CAPABILITIES Capabilities{};
  ASSERT_EQ(RT()->GetTime(&Now, &Capabilities), EFI_SUCCESS);
  EXPECT_EQ(Now.Year, 2025);
  EXPECT_EQ(Now.Month, 1);
  EXPECT_EQ(Now.Day, 1);
  EXPECT_EQ(Now.Hour, 0);
  EXPECT_EQ(Now.TimeZone, EFI_UNSPECIFIED_TIMEZONE);
  EXPECT_EQ(Capabilities.Resolution, 1u);
  // Stall takes microseconds: 61 seconds after midnight is 00:01:01.
  ASSERT_EQ(BS()->Stall(61'000'000), EFI_SUCCESS);
  ASSERT_EQ(RT()->GetTime(&Now, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Now.Minute, 1);
  EXPECT_EQ(Now.Second, 1);
  EXPECT_EQ(RT()->GetTime(nullptr, nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(TIME_TEST, SetTimeValidatesEveryField) {
  struct CASE {
    EFI_TIME Time;
    EFI_STATUS Expected;
  };
  // The rows sit on both sides of each limit: years 1900 to 9999, real calendar days, zones of
  // -1440 to 1440 minutes. EFI_UNSPECIFIED_TIMEZONE lies outside that range and is accepted as a
  // special value; 0x4 is none of the defined daylight bits.
  const CASE CASES[] = {
      {Time(2024, 2, 29, 23, 59, 59, 999999999, 60, EFI_TIME_ADJUST_DAYLIGHT), EFI_SUCCESS},
      {Time(1900, 1, 1), EFI_SUCCESS},
      {Time(9999, 12, 31), EFI_SUCCESS},
      {Time(2000, 2, 29), EFI_SUCCESS},  // divisible by 400
      {Time(1899, 12, 31), EFI_INVALID_PARAMETER},
      {Time(10000, 1, 1), EFI_INVALID_PARAMETER},
      {Time(2023, 2, 29), EFI_INVALID_PARAMETER},
      {Time(2100, 2, 29), EFI_INVALID_PARAMETER},  // divisible by 100, not 400
      {Time(2024, 4, 31), EFI_INVALID_PARAMETER},
      {Time(2024, 0, 1), EFI_INVALID_PARAMETER},
      {Time(2024, 13, 1), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 0), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 24), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 0, 60), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 0, 0, 60), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 0, 0, 0, 1000000000), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 0, 0, 0, 0, -1440), EFI_SUCCESS},
      {Time(2024, 1, 1, 0, 0, 0, 0, 1441), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 0, 0, 0, 0, -1441), EFI_INVALID_PARAMETER},
      {Time(2024, 1, 1, 0, 0, 0, 0, EFI_UNSPECIFIED_TIMEZONE, 0x4), EFI_INVALID_PARAMETER},
  };
  for (const CASE& C : CASES) {
    EFI_TIME T = C.Time;
    // The unary plus in the message turns UINT8 fields into int, otherwise the stream would print
    // them as characters.
    EXPECT_EQ(RT()->SetTime(&T), C.Expected)
        << T.Year << "-" << +T.Month << "-" << +T.Day << " " << +T.Hour << ":" << +T.Minute << ":" << +T.Second
        << "." << T.Nanosecond << " tz " << T.TimeZone << " dl " << +T.Daylight;
  }
  EXPECT_EQ(RT()->SetTime(nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(TIME_TEST, SetTimeMovesTheClockAndKeepsZoneAndDaylight) {
  EFI_TIME Wanted = Time(2031, 7, 15, 12, 30, 0, 0, -120, EFI_TIME_ADJUST_DAYLIGHT | EFI_TIME_IN_DAYLIGHT);
  ASSERT_EQ(RT()->SetTime(&Wanted), EFI_SUCCESS);
  // 90 seconds after 12:30:00 is 12:31:30. The hour read back stays 12, as the zone of -120 is
  // stored with the time and not applied to it.
  ASSERT_EQ(BS()->Stall(90'000'000), EFI_SUCCESS);
  EFI_TIME Now{};
  ASSERT_EQ(RT()->GetTime(&Now, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Now.Year, 2031);
  EXPECT_EQ(Now.Month, 7);
  EXPECT_EQ(Now.Day, 15);
  EXPECT_EQ(Now.Hour, 12);
  EXPECT_EQ(Now.Minute, 31);
  EXPECT_EQ(Now.Second, 30);
  EXPECT_EQ(Now.TimeZone, -120);
  EXPECT_EQ(Now.Daylight, EFI_TIME_ADJUST_DAYLIGHT | EFI_TIME_IN_DAYLIGHT);
  BOOLEAN Enabled, Pending;
  EXPECT_EQ(RT()->GetWakeupTime(&Enabled, &Pending, &Now), EFI_UNSUPPORTED);
}

TEST(RTC_PARSE, TimeOption) {
  // The result counts seconds from 1970, so 0 is a valid time and failure needs std::nullopt. 2025
  // begins after 55 * 365 + 14 leap days = 20089 days, times 86400 = 1735689600.
  EXPECT_EQ(RTC::ParseTime("1970-01-01T00:00:00"), 0);
  EXPECT_EQ(RTC::ParseTime("2025-01-01T00:00:00"), 1735689600);
  // Refused are a day that February does not have, a space in place of the T, and text after the
  // seconds.
  EXPECT_EQ(RTC::ParseTime("2024-02-30T00:00:00"), std::nullopt);
  EXPECT_EQ(RTC::ParseTime("2024-01-01 00:00:00"), std::nullopt);
  EXPECT_EQ(RTC::ParseTime("2024-01-01T00:00:00Z"), std::nullopt);
}

}  // namespace
}  // namespace hostfw
