// Entry times shown in the clock's time zone: a zone difference carries into
// the next day, month and year, and borrows from the previous ones.
#include "shell/commands/files/file_time.h"

#include <gtest/gtest.h>

namespace {

struct ZONE_CASE {
  EFI_TIME Time;  // Year, Month, Day, Hour, Minute; the zone is set below
  INT16 FileZone;
  INT16 ClockZone;
  EFI_TIME Expected;
};

EFI_TIME At(UINT16 Year, UINT8 Month, UINT8 Day, UINT8 Hour, UINT8 Minute) {
  EFI_TIME Time{};
  Time.Year = Year;
  Time.Month = Month;
  Time.Day = Day;
  Time.Hour = Hour;
  Time.Minute = Minute;
  Time.Second = 42;
  return Time;
}

TEST(FILE_TIME, ZoneDifferencesCarryAndBorrowThroughTheCalendar) {
  const ZONE_CASE CASES[] = {
      {At(2024, 6, 15, 10, 30), 60, 0, At(2024, 6, 15, 11, 30)},
      {At(2024, 6, 15, 10, 30), 0, 45, At(2024, 6, 15, 9, 45)},
      // Borrowing: back over midnight, the first of a month, a leap day and New Year.
      {At(2024, 6, 15, 0, 10), 0, 60, At(2024, 6, 14, 23, 10)},
      {At(2024, 5, 1, 0, 0), 0, 1, At(2024, 4, 30, 23, 59)},
      {At(2024, 3, 1, 1, 0), 0, 120, At(2024, 2, 29, 23, 0)},
      {At(2023, 3, 1, 1, 0), 0, 120, At(2023, 2, 28, 23, 0)},
      {At(2025, 1, 1, 0, 30), -300, 0, At(2024, 12, 31, 19, 30)},
      // Carrying: over midnight, the end of a month, February and the year.
      {At(2024, 6, 30, 23, 30), 60, 0, At(2024, 7, 1, 0, 30)},
      {At(2024, 2, 28, 23, 0), 120, 0, At(2024, 2, 29, 1, 0)},
      {At(2100, 2, 28, 23, 0), 120, 0, At(2100, 3, 1, 1, 0)},
      {At(2024, 12, 31, 22, 0), 1440, -1440, At(2025, 1, 2, 22, 0)},
  };
  for (const ZONE_CASE& Case : CASES) {
    EFI_TIME Time = Case.Time;
    Time.TimeZone = Case.FileZone;
    ConvertTimeZone(&Time, Case.ClockZone);
    EXPECT_EQ(Time.Year, Case.Expected.Year) << Case.FileZone << " -> " << Case.ClockZone;
    EXPECT_EQ(Time.Month, Case.Expected.Month) << Case.FileZone << " -> " << Case.ClockZone;
    EXPECT_EQ(Time.Day, Case.Expected.Day) << Case.FileZone << " -> " << Case.ClockZone;
    EXPECT_EQ(Time.Hour, Case.Expected.Hour) << Case.FileZone << " -> " << Case.ClockZone;
    EXPECT_EQ(Time.Minute, Case.Expected.Minute) << Case.FileZone << " -> " << Case.ClockZone;
    EXPECT_EQ(Time.Second, 42);
    EXPECT_EQ(Time.TimeZone, Case.ClockZone);
  }
}

TEST(FILE_TIME, TimesWithoutAZoneAndBadMonthsStayAsTheyAre) {
  EFI_TIME Unzoned = At(2024, 6, 15, 10, 30);
  Unzoned.TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  ConvertTimeZone(&Unzoned, 60);
  EXPECT_EQ(Unzoned.Hour, 10);

  EFI_TIME Zoned = At(2024, 6, 15, 10, 30);
  Zoned.TimeZone = 60;
  ConvertTimeZone(&Zoned, EFI_UNSPECIFIED_TIMEZONE);
  EXPECT_EQ(Zoned.Hour, 10);
  EXPECT_EQ(Zoned.TimeZone, 60);

  EFI_TIME BadMonth = At(2024, 13, 15, 10, 30);
  BadMonth.TimeZone = 60;
  ConvertTimeZone(&BadMonth, 0);
  EXPECT_EQ(BadMonth.Hour, 10);
}

}  // namespace
