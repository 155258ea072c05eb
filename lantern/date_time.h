// The parts of date and time questions: their bounds, and the calendar rule
// that ties a date's day to its month and year.
#pragma once

#include "lantern/numeric_range.h"
#include "platform/browser/display_records.h"

// 30 for April, June, September and November; 29 or 28 for February by the
// Gregorian leap-year rule; 31 for the others (and for months past 12).
UINTN DaysInMonth(UINTN Month, UINTN Year);

// The unsigned range of part Sequence (0, 1, 2 as shown): month, day, year
// or hour, minute, second; step 1. The day's maximum follows Value's month.
NUMERIC_RANGE DatePartRange(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence);
UINT64 DatePart(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence);

// Value with part Sequence set to Part: a new month clamps the day to the
// month's length; a new year that leaves the day past its month's end makes
// it 1.
DISPLAY_VALUE WithDatePart(const DISPLAY_VALUE& Value, bool IsTime, UINT8 Sequence, UINT64 Part);
