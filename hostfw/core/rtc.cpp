/*
 * Converts between nanoseconds since 1970 and UEFI calendar fields, and keeps a clock that can be
 * set without touching its source. Every reading is the source plus Base, and SetTime moves the
 * clock by changing Base alone. GetTime splits a reading into days, time of day and nanoseconds;
 * SetTime and ParseTime go the other way through the same range check and day arithmetic. TimeZone
 * and Daylight are handed back as set and take no part in the arithmetic.
 */
#include "hostfw/core/rtc.h"

#include <cstdio>
#include <ctime>

namespace hostfw {
namespace {

bool IsLeap(int64_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int64_t Year, int Month) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeap(Year) ? 29 : DAYS[Month - 1];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t Year, int Month, int Day) {
  // The year is counted from March, so a leap day comes last and January and February belong to
  // the year before. 1970-01-01 becomes year 1969, day 306: era 4, day 135080 of the era, and 4 *
  // 146097 + 135080 - 719468 = 0.
  Year -= Month <= 2;
  int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
  int64_t YearOfEra = Year - Era * 400;
  int64_t DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468;
}

void CivilFromDays(int64_t Days, int64_t& Year, int& Month, int& Day) {
  Days += 719468;
  // Division truncates toward zero, so negative counts are shifted first to round down; DayOfEra
  // then stays within 0..146096.
  int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  int64_t DayOfEra = Days - Era * 146097;
  int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  // MonthPart counts from March = 0, so 10 and 11 are January and February of the next civil year.
  // Day 306 gives (1530 + 2) / 153 = 10, hence January 1.
  int64_t MonthPart = (5 * DayOfYear + 2) / 153;
  Day = static_cast<int>(DayOfYear - (153 * MonthPart + 2) / 5 + 1);
  Month = static_cast<int>(MonthPart < 10 ? MonthPart + 3 : MonthPart - 9);
  Year = YearOfEra + Era * 400 + (Month <= 2);
}

int64_t HostNanoseconds() {
  timespec Now{};
  clock_gettime(CLOCK_REALTIME, &Now);
  return static_cast<int64_t>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
}

constexpr int64_t NS = 1000000000LL;

}  // namespace

RTC::RTC(const CLOCK& Clock, std::optional<int64_t> Start) : Clock(Clock) {
  FollowHost = !Clock.IsVirtual();
  // Seconds are widened before the multiplication: in nanoseconds the year 9999 is about 2.5e20,
  // more than 64 bits hold.
  if (Start) {
    // The clock shows Start now; offset from whichever source moves it.
    Base = static_cast<__int128>(*Start) * NS - (FollowHost ? HostNanoseconds() : static_cast<int64_t>(Clock.Now()));
  } else if (FollowHost) {
    Base = 0;
  } else {
    Base = static_cast<__int128>(*ParseTime(VIRTUAL_START_TIME)) * NS - static_cast<int64_t>(Clock.Now());
  }
}

__int128 RTC::NowNanoseconds() const {
  return Base + (FollowHost ? HostNanoseconds() : static_cast<int64_t>(Clock.Now()));
}

bool RTC::IsValid(const EFI_TIME& T) {
  // UEFI 2.10, 8.3: every field within its range, the day within its month.
  if (T.Year < 1900 || T.Year > 9999 || T.Month < 1 || T.Month > 12) return false;
  // The month has to be checked before this, since DaysInMonth uses it as an array index.
  if (T.Day < 1 || T.Day > DaysInMonth(T.Year, T.Month)) return false;
  if (T.Hour > 23 || T.Minute > 59 || T.Second > 59 || T.Nanosecond > 999999999) return false;
  if (T.TimeZone != EFI_UNSPECIFIED_TIMEZONE && (T.TimeZone < -1440 || T.TimeZone > 1440)) return false;
  if ((T.Daylight & ~(EFI_TIME_ADJUST_DAYLIGHT | EFI_TIME_IN_DAYLIGHT)) != 0) return false;
  return true;
}

EFI_STATUS RTC::GetTime(EFI_TIME* Time, EFI_TIME_CAPABILITIES* Capabilities) const {
  if (Time == nullptr) return EFI_INVALID_PARAMETER;
  __int128 Now = NowNanoseconds();
  // Rounds down for times before 1970, so that the remainder is not negative: -1 ns gives second
  // -1 and 999999999 ns, which the day split below shows as 23:59:59 of the day before.
  auto Seconds = static_cast<int64_t>(Now >= 0 ? Now / NS : (Now - NS + 1) / NS);
  auto Nanoseconds = static_cast<int64_t>(Now - static_cast<__int128>(Seconds) * NS);
  int64_t Days = Seconds >= 0 ? Seconds / 86400 : (Seconds - 86399) / 86400;
  int64_t InDay = Seconds - Days * 86400;
  int64_t Year;
  int Month, Day;
  CivilFromDays(Days, Year, Month, Day);
  *Time = EFI_TIME{};
  Time->Year = static_cast<UINT16>(Year);
  Time->Month = static_cast<UINT8>(Month);
  Time->Day = static_cast<UINT8>(Day);
  Time->Hour = static_cast<UINT8>(InDay / 3600);
  Time->Minute = static_cast<UINT8>(InDay / 60 % 60);
  Time->Second = static_cast<UINT8>(InDay % 60);
  Time->Nanosecond = static_cast<UINT32>(Nanoseconds);
  Time->TimeZone = TimeZone;
  Time->Daylight = Daylight;
  if (Capabilities != nullptr) {
    // A real-time clock that counts seconds, as most boards have.
    Capabilities->Resolution = 1;
    Capabilities->Accuracy = 50000000;  // 50 ppm, in parts per 10^12
    Capabilities->SetsToZero = FALSE;
  }
  return EFI_SUCCESS;
}

EFI_STATUS RTC::SetTime(const EFI_TIME* Time) {
  if (Time == nullptr || !IsValid(*Time)) return EFI_INVALID_PARAMETER;
  int64_t Seconds = DaysFromCivil(Time->Year, Time->Month, Time->Day) * 86400 + Time->Hour * 3600 +
                    Time->Minute * 60 + Time->Second;
  __int128 Wanted = static_cast<__int128>(Seconds) * NS + Time->Nanosecond;
  // The source's reading cancels out: if the clock shows 100 s and 160 s is wanted, Base grows by
  // 60 s.
  Base += Wanted - NowNanoseconds();
  TimeZone = Time->TimeZone;
  Daylight = Time->Daylight;
  return EFI_SUCCESS;
}

std::optional<int64_t> RTC::ParseTime(const std::string& Text) {
  int Year, Month, Day, Hour, Minute, Second;
  char Tail;
  // Tail detects trailing text: one character too many makes the count 7, a missing field makes it
  // less than 6, and both are refused.
  if (std::sscanf(Text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &Year, &Month, &Day, &Hour, &Minute, &Second, &Tail) != 6)
    return std::nullopt;
  EFI_TIME T{};
  T.Year = static_cast<UINT16>(Year);
  T.Month = static_cast<UINT8>(Month);
  T.Day = static_cast<UINT8>(Day);
  T.Hour = static_cast<UINT8>(Hour);
  T.Minute = static_cast<UINT8>(Minute);
  T.Second = static_cast<UINT8>(Second);
  T.TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  if (Year < 1900 || Month < 1 || Month > 12 || Day < 1 || Hour < 0 || Minute < 0 || Second < 0 || !IsValid(T))
    return std::nullopt;
  return DaysFromCivil(Year, Month, Day) * 86400 + Hour * 3600 + Minute * 60 + Second;
}

}  // namespace hostfw
