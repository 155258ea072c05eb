// Showing an entry's time in the time zone the system clock runs in.
#pragma once

#include "platform/uefi/base.h"

// Moves Time from its own zone into CurrentZone (minutes, as EFI_TIME keeps
// them): adds Time's zone minus CurrentZone minutes, carrying or borrowing
// through hours, days, months and years with Gregorian month lengths. A time
// whose zone is not given (2047), or whose month is not 1 to 12, stays as it is; so
// does every time when CurrentZone itself is not given.
void ConvertTimeZone(EFI_TIME* Time, INT16 CurrentZone);
