/*
 * Splits date and time values into three numbered parts, giving each part's range and value and
 * building a copy with one part replaced. DaysInMonth ties them together: it bounds the day on
 * offer and corrects the day when a new month or year makes it too large.
 */
#include "lantern/date_time.h"

namespace {

constexpr UINTN FEBRUARY = 2;

// 1900 is not a leap year, 2000 is.
bool IsLeapYear(UINTN Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

}  // namespace

UINTN DaysInMonth(UINTN Month, UINTN Year) {
  switch (Month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case FEBRUARY:
      return IsLeapYear(Year) ? 29 : 28;
    default:
      return 31;
  }
}

NUMERIC_RANGE DatePartRange(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence) {
  NUMERIC_RANGE Range = {1, NUMERIC_DISPLAY::UNSIGNED, 0, 0, 1};
  if (IsTime) {
    Range.Max = Sequence == 0 ? 23 : 59;
    return Range;
  }
  Range.Min = 1;
  switch (Sequence) {
    case 0:
      Range.Max = 12;
      break;
    case 1:
      Range.Max = DaysInMonth(Value.Value.date.Month, Value.Value.date.Year);
      break;
    default:
      Range.Width = 2;
      Range.Max = 0xFFFF;
      break;
  }
  return Range;
}

// Sequence indexes the array directly, so it must be 0, 1 or 2.
UINT64 DatePart(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence) {
  if (IsTime) {
    const UINT8 Parts[] = {Value.Value.time.Hour, Value.Value.time.Minute, Value.Value.time.Second};
    return Parts[Sequence];
  }
  const UINT64 Parts[] = {Value.Value.date.Month, Value.Value.date.Day, Value.Value.date.Year};
  return Parts[Sequence];
}

DISPLAY_VALUE WithDatePart(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence, UINT64 Part) {
  DISPLAY_VALUE New = Value;
  if (IsTime) {
    UINT8* Fields[] = {&New.Value.time.Hour, &New.Value.time.Minute, &New.Value.time.Second};
    *Fields[Sequence] = static_cast<UINT8>(Part);
    return New;
  }
  EFI_HII_DATE& Date = New.Value.date;
  switch (Sequence) {
    case 0: {
      Date.Month = static_cast<UINT8>(Part);
      const UINTN Days = DaysInMonth(Date.Month, Date.Year);
      // 31 January with month 4 becomes 30 April.
      if (Date.Day > Days) Date.Day = static_cast<UINT8>(Days);
      break;
    }
    case 1:
      Date.Day = static_cast<UINT8>(Part);
      break;
    default:
      Date.Year = static_cast<UINT16>(Part);
      // If the old date was valid, only 29 February can fail here: 29 February 2024 with year 2023
      // becomes 1 February 2023.
      if (Date.Day > DaysInMonth(Date.Month, Date.Year)) Date.Day = 1;
      break;
  }
  return New;
}
