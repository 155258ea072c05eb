/*
 * Prints the clock's time, zone and daylight state, or changes the parts given on the command
 * line. CommandTime reads the clock first, then either prints and ends or checks the zone and
 * daylight values before touching anything. For a change it reads the clock again, lays the new
 * fields over that reading and writes the whole EFI_TIME back with one SetTime call. Zones are
 * typed as minutes east of UTC but stored with the opposite sign, and the conversion happens just
 * before the write.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/clock_fields.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/number_text.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_TIME_UTC = {56, "%02d:%02d:%02d (UTC%1s%02d:%02d)"};
constexpr HII_STRING STR_TIME_LOCAL = {57, "%02d:%02d:%02d (LOCAL)"};
constexpr HII_STRING STR_DST_NOT_AFFECTED = {58, " DST: Not Affected\r\n"};
constexpr HII_STRING STR_DST_AFFECTED = {59, " DST: Affected\r\n"};
constexpr HII_STRING STR_DST_ADJUSTED = {60, " DST: Adjusted\r\n"};
constexpr HII_STRING STR_DST_AFFECTED_ADJUSTED = {61, " DST: Affected and Adjusted\r\n"};
constexpr HII_STRING TIME_STRINGS[] = {STR_TIME_UTC,     STR_TIME_LOCAL,   STR_DST_NOT_AFFECTED,
                                       STR_DST_AFFECTED, STR_DST_ADJUSTED, STR_DST_AFFECTED_ADJUSTED};

// Both options take a value, but -d may also stand without one, which asks for the daylight state
// to be shown.
constexpr ARG_SPEC TIME_OPTIONS[] = {{u"-d", ARG_VALUE}, {u"-tz", ARG_VALUE}, {nullptr, ARG_FLAG}};
// "-60" after -tz is a zone, not an option.
constexpr COMMAND_SHAPE TIME_SHAPE = {.Name = u"time", .Options = TIME_OPTIONS, .NumbersAreArguments = TRUE};
// One day in minutes; the limit itself is accepted, in either direction.
constexpr INTN MAXIMUM_ZONE_MINUTES = 1440;

// The line is left open so that the caller can end it or let PrintDaylight add its text to the
// same line.
void PrintTime(const EFI_TIME& Time) {
  // The unspecified zone is a marker, not an offset, so it must be caught before ZoneOffset splits
  // the value into hours and minutes.
  if (Time.TimeZone == EFI_UNSPECIFIED_TIMEZONE) {
    PrintLevel2(STR_TIME_LOCAL, static_cast<UINTN>(Time.Hour), static_cast<UINTN>(Time.Minute),
                static_cast<UINTN>(Time.Second));
    return;
  }
  const ZONE_OFFSET Offset = ZoneOffset(Time.TimeZone);
  PrintLevel2(STR_TIME_UTC, static_cast<UINTN>(Time.Hour), static_cast<UINTN>(Time.Minute),
              static_cast<UINTN>(Time.Second), Offset.Sign, Offset.Hours, Offset.Minutes);
}

void PrintDaylight(UINT8 Daylight) {
  // The index is the daylight byte itself: bit 0 means affected and bit 1 adjusted, so 3 picks the
  // text with both. The order of the entries must follow these bits.
  static constexpr const HII_STRING* STATES[] = {&STR_DST_NOT_AFFECTED, &STR_DST_AFFECTED, &STR_DST_ADJUSTED,
                                                 &STR_DST_AFFECTED_ADJUSTED};
  if (Daylight < 4) {
    PrintLevel2(*STATES[Daylight]);
    return;
  }
  // A value of 4 or more has no entry in the table and is printed as a number instead.
  PrintLevel2(STR_L2_UEFI_BAD_VALUE, u"time", u"gRT->GetTime", u"TheTime.Daylight", static_cast<UINTN>(Daylight));
}

// The -tz text as minutes east of UTC (what the user types), or 2047 for
// "_local"; FALSE when out of range or not a number.
BOOLEAN ParseZone(const CHAR16* Text, INTN* Zone) {
  if (StrAsciiICmp(Text, u"_local") == 0) {
    *Zone = EFI_UNSPECIFIED_TIMEZONE;
    return TRUE;
  }
  BOOLEAN Negative = FALSE;
  // One sign at most is consumed here. The digit test below then refuses a second one, so "+-5"
  // fails.
  if (*Text == u'-') {
    Negative = TRUE;
    ++Text;
  } else if (*Text == u'+') {
    ++Text;
  }
  UINT64 Value = 0;
  // The first character must be a digit before the converter sees the text. The range is checked
  // while the value is still unsigned, before the sign is applied.
  if (*Text < u'0' || *Text > u'9' || EFI_ERROR(TextToUint64(Text, &Value, FALSE, FALSE)) ||
      Value > static_cast<UINT64>(MAXIMUM_ZONE_MINUTES)) {
    return FALSE;
  }
  *Zone = Negative ? -static_cast<INTN>(Value) : static_cast<INTN>(Value);
  return TRUE;
}

// Time is written only after every field has passed, so a refused text leaves it as it was.
BOOLEAN ApplyTimeText(const CHAR16* Text, EFI_TIME* Time) {
  if (!IsTimeLikeText(Text, u':', 1, 2, FALSE)) return FALSE;
  // 0xFF is outside both ranges, so an hour or minute that ClockField does not deliver fails the
  // range check below. Seconds start at 0 because they may be left out: 17:30 becomes 17:30:00.
  UINTN Hour = 0xFF;
  UINTN Minute = 0xFF;
  UINTN Second = 0;
  (void)ClockField(Text, u':', 0, &Hour);
  (void)ClockField(Text, u':', 1, &Minute);
  // Seconds are read only if a second colon follows. The first StrChr result is advanced without a
  // null test, which relies on the shape check above having required a colon.
  if (StrChr(StrChr(Text, u':') + 1, u':') != nullptr && !ClockField(Text, u':', 2, &Second)) return FALSE;
  // Checked here: the fields are bytes, and 256 must not become 0.
  if (Hour > 23 || Minute > 59 || Second > 59) return FALSE;
  Time->Hour = static_cast<UINT8>(Hour);
  Time->Minute = static_cast<UINT8>(Minute);
  Time->Second = static_cast<UINT8>(Second);
  return TRUE;
}

SHELL_STATUS CommandTime(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, TIME_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  // The clock is read before the arguments are counted.
  EFI_TIME Time{};
  if (EFI_ERROR(ReadClock(u"time", &Time))) return SHELL_DEVICE_ERROR;
  // The count is checked here, not through the command shape, so a clock failure is reported ahead
  // of a surplus argument.
  if (Args.ArgumentCount() > 1) return ReportTooManyArguments(LEVEL2_GROUP, u"time");
  const CHAR16* Text = Args.Positional(1);
  const BOOLEAN HasDaylight = Args.Flag(u"-d");
  const CHAR16* DaylightText = Args.Value(u"-d");
  const BOOLEAN HasZone = Args.Flag(u"-tz");
  const CHAR16* ZoneText = Args.Value(u"-tz");
  if (Text == nullptr && !HasDaylight && !HasZone) {
    PrintTime(Time);
    PrintLevel2(STR_L2_LINE_END);
    return SHELL_SUCCESS;
  }
  // A bare -d shows the state only when no time is given; beside a time it falls through and the
  // daylight state stays as read.
  if (HasDaylight && DaylightText == nullptr && Text == nullptr) {
    PrintTime(Time);
    PrintDaylight(Time.Daylight);
    return SHELL_SUCCESS;
  }

  INTN Zone = 0;
  if (HasZone && (ZoneText == nullptr || !ParseZone(ZoneText, &Zone))) {
    PrintLevel2(STR_L2_BAD_VALUE, u"time", ZoneText == nullptr ? u"" : ZoneText, u"-tz");
    return SHELL_INVALID_PARAMETER;
  }
  // Starts from the clock's own state, so leaving out the value of -d changes nothing.
  UINTN Daylight = Time.Daylight;
  if (DaylightText != nullptr) {
    // A leading minus is mapped to 2, which the next test refuses, so "-1" cannot be converted
    // into an accepted number. A typed 2 is refused as well, although PrintDaylight can show that
    // state.
    Daylight = DaylightText[0] == u'-' ? 2 : TextToUintn(DaylightText);
    if (Daylight != 0 && Daylight != 1 && Daylight != 3) {
      PrintLevel2(STR_L2_BAD_VALUE, u"time", DaylightText, u"-d");
      return SHELL_INVALID_PARAMETER;
    }
  }
  // Read again so that the fields the user did not give are as recent as possible when written
  // back.
  BOOLEAN Ok = !EFI_ERROR(gRT->GetTime(&Time, nullptr));
  if (Ok && Text != nullptr) Ok = ApplyTimeText(Text, &Time);
  if (Ok) {
    // EFI_TIME holds the minutes to add to local time to reach UTC, so 60 typed for one hour east
    // is stored as -60. The marker for local time has no direction and must not be negated. Hour
    // and minute are not shifted to match.
    if (HasZone) Time.TimeZone = static_cast<INT16>(Zone == EFI_UNSPECIFIED_TIMEZONE ? Zone : -Zone);
    Time.Daylight = static_cast<UINT8>(Daylight);
    // The combined time is validated before the firmware sees it; an invalid one is never passed
    // to SetTime.
    Ok = IsValidClockTime(Time) && !EFI_ERROR(gRT->SetTime(&Time));
  }
  if (Ok) return SHELL_SUCCESS;
  // Failures of the second read, the time text, the validation and the write all end here with the
  // same status.
  PrintLevel2(STR_L2_INVALID_ARGUMENT, u"time", Text == nullptr ? u"" : Text);
  return SHELL_INVALID_PARAMETER;
}

constexpr HELP_PAGE TIME_HELP = {146,
                                  ".TH time 0 \"Displays or sets the time for the system.\"\r\n"
                                  ".SH NAME\r\n"
                                  "Shows or sets the time, time zone and daylight-saving state of the clock.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "time [hh:mm[:ss]] [-tz tz] [-d dl]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  hh:mm:ss  - The new time: hour 0-23, minute and second 0-59.\r\n"
                                  "  -tz       - The time zone as minutes from UTC (-1440 to 1440), or _local.\r\n"
                                  "  -d        - The daylight-saving state: 0 not affected, 1 affected,\r\n"
                                  "              3 affected and adjusted. Without a value, shows it.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "Without an argument time prints the current time and its time zone. With\r\n"
                                  "a time, a zone or a daylight state it changes those and keeps the rest.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> time\r\n"
                                  "  Shell> time 17:30\r\n"
                                  "  Shell> time -tz -60\r\n"
                                  "  Shell> time -d\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The time was shown or set.\r\n"
                                  "  SHELL_INVALID_PARAMETER  A value was not valid.\r\n"
                                  "  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION TIME_COMMAND = {u"time", CommandTime, 3, TRUE, TIME_HELP, TIME_STRINGS};
