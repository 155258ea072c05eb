/*
 * Shows the firmware clock's date or sets a new one. CommandDate has StartCommand parse the line,
 * then branches on the one positional argument: without it the clock is read and printed, plain or
 * as an -sfo record; with it SetDate writes the date. SetDate reads the clock before it writes,
 * because SetTime replaces date and time together and the time of day must survive.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "shell/commands/files/clock_fields.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/print.h"

namespace {

constexpr HII_STRING STR_DATE = {54, "%02d/%02d/%04d\r\n"};
constexpr HII_STRING STR_DATE_SFO = {55, "Date,\"%02d\",\"%02d\",\"%04d\"\r\n"};
constexpr HII_STRING DATE_STRINGS[] = {STR_DATE, STR_DATE_SFO};

constexpr ARG_SPEC DATE_OPTIONS[] = {{u"-sfo", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE DATE_SHAPE = {.Name = u"date", .Options = DATE_OPTIONS, .MaxArguments = 1};

// Month, day and year from "mm/dd/yy" or "mm/dd/yyyy". A field that is
// missing keeps its "unset" marker, which the range check refuses; a field too
// large for EFI_TIME is refused here rather than cut to its low bits.
BOOLEAN SetDate(const CHAR16* Text) {
  EFI_TIME Time{};
  if (EFI_ERROR(ReadClock(u"date", &Time))) return FALSE;
  UINTN Month = 0xFF;
  UINTN Day = 0xFF;
  UINTN Year = 0xFFFF;
  (void)ClockField(Text, u'/', 0, &Month);
  (void)ClockField(Text, u'/', 1, &Day);
  (void)ClockField(Text, u'/', 2, &Year);
  // A missing month or day is still 0xFF and fails here, so both fit a UINT8 below. A zero gets
  // past this test, with IsValidClockTime still to come.
  if (Month > 12 || Day > 31) return FALSE;
  // 98 becomes 1998, 0 to 97 become 2000 to 2097, and a year from 100 up is taken as typed.
  if (Year <= 99) Year += Year >= 98 ? 1900 : 2000;
  Time.Month = static_cast<UINT8>(Month);
  Time.Day = static_cast<UINT8>(Day);
  Time.Year = static_cast<UINT16>(Year);
  // The check stands before SetTime, so a date it refuses leaves the clock as it was.
  return IsValidClockTime(Time) && !EFI_ERROR(gRT->SetTime(&Time));
}

SHELL_STATUS CommandDate(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, DATE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const CHAR16* Text = Args.Positional(1);
  if (Text == nullptr) {
    EFI_TIME Time{};
    if (EFI_ERROR(ReadClock(u"date", &Time))) return SHELL_DEVICE_ERROR;
    if (Args.Flag(u"-sfo")) {
      PrintLevel2(STR_L2_SFO_HEADER, u"date");
      // Day comes before month in this record, unlike the plain line: 29 February 2024 gives
      // "29","02","2024" here and 02/29/2024 there.
      PrintLevel2(STR_DATE_SFO, static_cast<UINTN>(Time.Day), static_cast<UINTN>(Time.Month),
                  static_cast<UINTN>(Time.Year));
    } else {
      PrintLevel2(STR_DATE, static_cast<UINTN>(Time.Month), static_cast<UINTN>(Time.Day),
                  static_cast<UINTN>(Time.Year));
    }
    return SHELL_SUCCESS;
  }
  // FALSE from SetDate, whether for a bad date or for a clock that cannot be read or set, ends in
  // the same message and status. The -sfo flag has no effect on this path.
  if (IsTimeLikeText(Text, u'/', 2, 2, FALSE) && SetDate(Text)) return SHELL_SUCCESS;
  PrintLevel2(STR_L2_INVALID_ARGUMENT, u"date", Text);
  return SHELL_INVALID_PARAMETER;
}

constexpr HELP_PAGE DATE_HELP = {145,
                                  ".TH date 0 \"Displays and sets the current date for the system.\"\r\n"
                                  ".SH NAME\r\n"
                                  "Shows or sets the date of the firmware clock.\r\n"
                                  ".SH SYNOPSIS\r\n"
                                  "date [mm/dd/[yy]yy] [-sfo]\r\n"
                                  ".SH OPTIONS\r\n"
                                  "  mm    - Month, 1-12.\r\n"
                                  "  dd    - Day, 1 to the last day of the month.\r\n"
                                  "  yy    - Year; two digits mean 1998 and 1999 for 98 and 99, else 20yy.\r\n"
                                  "  -sfo  - Prints the date in standard format.\r\n"
                                  ".SH DESCRIPTION\r\n"
                                  "Without an argument date prints the current date. With a date it sets the\r\n"
                                  "clock's date and keeps its time.\r\n"
                                  ".SH EXAMPLES\r\n"
                                  "  Shell> date\r\n"
                                  "  Shell> date 02/29/2024\r\n"
                                  "  Shell> date -sfo\r\n"
                                  ".SH RETURNVALUES\r\n"
                                  "  SHELL_SUCCESS            The date was shown or set.\r\n"
                                  "  SHELL_INVALID_PARAMETER  The date was not valid.\r\n"
                                  "  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"};

}  // namespace

// With constinit the definition is complete before any constructor runs, so start-up code can read
// it in any order.
constinit const SHELL_COMMAND_DEFINITION DATE_COMMAND = {u"date", CommandDate, 3, TRUE, DATE_HELP, DATE_STRINGS};
