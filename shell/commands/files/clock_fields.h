// What date, time and timezone share: reading the clock with its failure
// report, time-like argument text, and showing a time zone offset.
#pragma once

#include "platform/uefi/system_table.h"

// GetTime; a failure is reported for Command and returned.
EFI_STATUS ReadClock(const CHAR16* Command, EFI_TIME* Time);

// Whether Text is digits and Separator only, with between Minimum and Maximum
// separators, after one optional leading "-" when LeadingMinus is set.
BOOLEAN IsTimeLikeText(const CHAR16* Text, CHAR16 Separator, UINTN Minimum, UINTN Maximum, BOOLEAN LeadingMinus);

// The field number Index (0-based) of Text split at Separator, converted;
// FALSE when the field is absent, empty or not a number.
BOOLEAN ClockField(const CHAR16* Text, CHAR16 Separator, UINTN Index, UINTN* Value);

// A stored TimeZone t is UTC minus t minutes: the sign to show and the
// hours and minutes of |t|.
struct ZONE_OFFSET {
  const CHAR16* Sign;
  UINTN Hours;
  UINTN Minutes;
};
ZONE_OFFSET ZoneOffset(INT16 TimeZone);

// Whether every field of Time is within its range and the day within its
// month (UEFI 2.10, 8.3), checked before the clock is written so that a bad
// field is never stored or wrapped.
BOOLEAN IsValidClockTime(const EFI_TIME& Time);
