/*
 * Reads the firmware clock and checks date and time values, both as typed text and as a filled
 * EFI_TIME. Text is meant to pass IsTimeLikeText for its overall shape before ClockField takes out
 * single numbers, and IsValidClockTime judges the assembled result. Nothing is kept between calls.
 */
#include "shell/commands/files/clock_fields.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/number_text.h"
#include "shell/lib/print.h"

EFI_STATUS ReadClock(const CHAR16* Command, EFI_TIME* Time) {
  const EFI_STATUS Status = gRT->GetTime(Time, nullptr);
  if (EFI_ERROR(Status)) {
    PrintLevel2(STR_L2_UEFI_FUNCTION_FAILED, Command, u"gRT->GetTime", Status);
  }
  return Status;
}

BOOLEAN IsTimeLikeText(const CHAR16* Text, CHAR16 Separator, UINTN Minimum, UINTN Maximum, BOOLEAN LeadingMinus) {
  if (Text == nullptr) return FALSE;
  if (LeadingMinus && *Text == u'-') ++Text;
  // Refuses "", a lone "-" and ":30". Later empty fields, as in "12::30", pass here and fail in
  // ClockField.
  if (*Text < u'0' || *Text > u'9') return FALSE;
  UINTN Separators = 0;
  for (; *Text != 0; ++Text) {
    if (*Text == Separator) {
      ++Separators;
    } else if (*Text < u'0' || *Text > u'9') {
      return FALSE;
    }
  }
  return Separators >= Minimum && Separators <= Maximum;
}

BOOLEAN ClockField(const CHAR16* Text, CHAR16 Separator, UINTN Index, UINTN* Value) {
  // Each round steps past one separator: Index 2 of "12:30:45" ends at "45".
  for (UINTN I = 0; I < Index; ++I) {
    Text = StrChr(Text, Separator);
    if (Text == nullptr) return FALSE;
    ++Text;
  }
  UINTN Length = 0;
  while (Text[Length] != 0 && Text[Length] != Separator) ++Length;
  if (Length == 0) return FALSE;
  POOL_PTR<CHAR16> Field(StrnDup(Text, Length));
  if (Field.Get() == nullptr) return FALSE;
  UINT64 Converted = 0;
  // Decimal only: "08" is a month, not a hexadecimal guess.
  for (UINTN I = 0; I < Length; ++I) {
    if (Field.Get()[I] < u'0' || Field.Get()[I] > u'9') return FALSE;
  }
  // 65535 is the largest value accepted. A caller storing into a UINT8 field must check the range
  // first, or 257 would turn into 1.
  if (EFI_ERROR(TextToUint64(Field.Get(), &Converted, FALSE, FALSE)) || Converted > 0xFFFF) return FALSE;
  *Value = static_cast<UINTN>(Converted);
  return TRUE;
}

// -330 gives "+", 5, 30 and 300 gives "-", 5, 0. EFI_UNSPECIFIED_TIMEZONE gets no special
// treatment, so callers test for it first.
ZONE_OFFSET ZoneOffset(INT16 TimeZone) {
  const INTN Magnitude = TimeZone < 0 ? -static_cast<INTN>(TimeZone) : TimeZone;
  return {TimeZone < 1 ? u"+" : u"-", static_cast<UINTN>(Magnitude / 60), static_cast<UINTN>(Magnitude % 60)};
}

BOOLEAN IsValidClockTime(const EFI_TIME& Time) {
  static constexpr UINT8 DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must be known to be 1 to 12 before it indexes DAYS below.
  if (Time.Year < 1900 || Time.Year > 9999 || Time.Month < 1 || Time.Month > 12 || Time.Day < 1) return FALSE;
  // 2024 and 2000 are leap years, 1900 is not.
  const BOOLEAN Leap = (Time.Year % 4 == 0 && Time.Year % 100 != 0) || Time.Year % 400 == 0;
  const UINTN Days = DAYS[Time.Month - 1] + (Time.Month == 2 && Leap ? 1 : 0);
  if (Time.Day > Days || Time.Hour > 23 || Time.Minute > 59 || Time.Second > 59) return FALSE;
  if (Time.TimeZone != EFI_UNSPECIFIED_TIMEZONE && (Time.TimeZone < -1440 || Time.TimeZone > 1440)) return FALSE;
  return (Time.Daylight & ~(EFI_TIME_ADJUST_DAYLIGHT | EFI_TIME_IN_DAYLIGHT)) == 0;
}
