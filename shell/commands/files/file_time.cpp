/*
 * Converts a time between zones by turning hour and minute into minutes, shifting them, and
 * stepping the date a day at a time until they fall within one day.
 */
#include "shell/commands/files/file_time.h"

namespace {

constexpr INT32 MINUTES_PER_DAY = 24 * 60;

bool IsLeapYear(UINT32 Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

UINT8 DaysInMonth(UINT32 Year, UINT8 Month) {
  constexpr UINT8 DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : DAYS[Month - 1];
}

void NextDay(EFI_TIME* Time) {
  if (Time->Day < DaysInMonth(Time->Year, Time->Month)) {
    ++Time->Day;
    return;
  }
  Time->Day = 1;
  if (Time->Month < 12) {
    ++Time->Month;
    return;
  }
  Time->Month = 1;
  ++Time->Year;
}

void PreviousDay(EFI_TIME* Time) {
  if (Time->Day > 1) {
    --Time->Day;
    return;
  }
  if (Time->Month > 1) {
    --Time->Month;
  } else {
    Time->Month = 12;
    --Time->Year;
  }
  // Must follow the month and year change: the day before 1 March 2024 is 29 February.
  Time->Day = DaysInMonth(Time->Year, Time->Month);
}

}  // namespace

void ConvertTimeZone(EFI_TIME* Time, INT16 CurrentZone) {
  if (CurrentZone == EFI_UNSPECIFIED_TIMEZONE || Time->TimeZone == EFI_UNSPECIFIED_TIMEZONE) return;
  if (Time->Month < 1 || Time->Month > 12) return;
  // 23:30 in zone 0 shown in zone -60 is 1410 + 60 = 1470 minutes; less 1440 that leaves 00:30 on
  // the next day.
  INT32 Minutes = Time->Hour * 60 + Time->Minute + (Time->TimeZone - CurrentZone);
  while (Minutes < 0) {
    Minutes += MINUTES_PER_DAY;
    PreviousDay(Time);
  }
  while (Minutes >= MINUTES_PER_DAY) {
    Minutes -= MINUTES_PER_DAY;
    NextDay(Time);
  }
  Time->Hour = static_cast<UINT8>(Minutes / 60);
  Time->Minute = static_cast<UINT8>(Minutes % 60);
  Time->TimeZone = CurrentZone;
}
