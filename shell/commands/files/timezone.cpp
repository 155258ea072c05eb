/*
 * Shows, lists or sets the time zone stored in the firmware clock. Two tables carry the work:
 * ZONES holds the stored offsets and TIMEZONE_STRINGS the matching texts, and one index serves
 * both. CommandTimeZone handles -s first, then -l, and reads the clock for display only when
 * neither was given. Setting goes through SetZone, which parses the text, reads the current time,
 * replaces its zone and writes it back, so date and time of day keep the values that were read.
 */
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/clock_fields.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_group.h"
#include "shell/lib/print.h"

namespace {

// The zones with a name, as stored in TimeZone (minutes to add to local time
// for UTC), and beside them their texts, in the package's order.
constexpr INT16 ZONES[] = {720,  660,  600,  540,  480,  420,  360,  300,  270,  240,  210,  180,
                           120,  60,   0,    -60,  -120, -180, -210, -240, -270, -300, -330, -345,
                           -360, -390, -420, -480, -540, -570, -600, -660, -720, -780, -840, 2047};
// Also the answer of FindZone for "not in the table", since it is one past the last valid index.
constexpr UINTN ZONE_COUNT = sizeof(ZONES) / sizeof(ZONES[0]);

// The first ZONE_COUNT entries must stay in the order of ZONES, because FindZone's result indexes
// this table directly. The entries after them are the short output forms, which -l does not print.
constexpr HII_STRING TIMEZONE_STRINGS[] = {
    {62, "UTC-12:00, International Date Line West\r\n"},
    {63, "UTC-11:00, Midway Island, Samoa\r\n"},
    {64, "UTC-10:00, Hawaii\r\n"},
    {65, "UTC-09:00, Alaska\r\n"},
    {66, "UTC-08:00, Pacific Time(US & Canada), Tijuana, Portland\r\n"},
    {67, "UTC-07:00, Arizona, Chihuahua, La Paz, Mazatlan, Mountain Time (US & Canada)\r\n"},
    {68, "UTC-06:00, Central America, Central Time(US & Canada)\r\n"},
    {69, "UTC-05:00, Bogota, Lima, Quito, Eastern Time(US & Canada)\r\n"},
    {70, "UTC-04:30, Caracas\r\n"},
    {71, "UTC-04:00, Atlantic Time(Canada), Caracas, Santiago, Georgetown\r\n"},
    {72, "UTC-03:30, Newfoundland\r\n"},
    {73, "UTC-03:00, Brasilia, Buenos Aires, Greenland\r\n"},
    {74, "UTC-02:00, Mid-Atlantic\r\n"},
    {75, "UTC-01:00, Azores, Cape Verde Is.\r\n"},
    {76, "UTC      , Greenwich Mean Time, Casablanca, Monrovia, Dublin, London\r\n"},
    {77, "UTC+01:00, Amsterdam, Berlin, Bern, Rome, Paris, West Central Africa\r\n"},
    {78, "UTC+02:00, Athens, Bucharest, Cairo, Jerusalem\r\n"},
    {79, "UTC+03:00, Baghdad, Kuwait, Riyadh, Moscow, Nairobi, Istanbul\r\n"},
    {80, "UTC+03:30, Tehran\r\n"},
    {81, "UTC+04:00, Abu Dhabi, Muscat, Baku, Tbilisi, Yerevan\r\n"},
    {82, "UTC+04:30, Kabul\r\n"},
    {83, "UTC+05:00, Ekaterinburg, Islamabad, Karachi, Tashkent\r\n"},
    {84, "UTC+05:30, Chennai, Kolkata, Mumbai, New Delhi\r\n"},
    {85, "UTC+05:45, Kathmandu\r\n"},
    {86, "UTC+06:00, Almaty, Astana, Dhaka, Sri Jayawardenepura\r\n"},
    {87, "UTC+06:30, Rangoon\r\n"},
    {88, "UTC+07:00, Bangkok, Hanio, Jakarta, Krasnoyarsk, Novosibirsk\r\n"},
    {89, "UTC+08:00, Beijing, Chongqing, Hong Kong, Urumqi, Taipei, Perth\r\n"},
    {90, "UTC+09:00, Osaka, Sapporo, Tokyo, Seoul, Yakutsk\r\n"},
    {91, "UTC+09:30, Adelaide, Darwin\r\n"},
    {92, "UTC+10:00, Canberra, Melbourne, Sydney, Guam, Hobart, Vladivostok\r\n"},
    {93, "UTC+11:00, Magadan, Solomon Is., New Caledonia\r\n"},
    {94, "UTC+12:00, Auckland, Wellington, Fiji, Kamchatka, Marshall Is.\r\n"},
    {95, "UTC+13:00, Nuku'alofa\r\n"},
    {96, "UTC+14:00, Line Islands\r\n"},
    {97, "LOCAL    , Local Time\r\n"},
    {98, "UTC%1s%02d:%02d\r\n"},
    {99, "LOCAL\r\n"},
    {100, "No additional information known.\r\n"},
};
// The local-time entry is the last zone, and the short forms follow it. With 36 zones these names
// stand for indexes 35 to 38, which are ids 97 to 100.
constexpr const HII_STRING& STR_ZONE_LOCAL = TIMEZONE_STRINGS[ZONE_COUNT - 1];
constexpr const HII_STRING& STR_ZONE_OFFSET = TIMEZONE_STRINGS[ZONE_COUNT];
constexpr const HII_STRING& STR_ZONE_LOCAL_SHORT = TIMEZONE_STRINGS[ZONE_COUNT + 1];
constexpr const HII_STRING& STR_ZONE_NO_INFORMATION = TIMEZONE_STRINGS[ZONE_COUNT + 2];
// Breaks the build when a zone is added to only one table: with 37 values in ZONES, the local
// entry would land on id 98. It does not notice two zones swapped within a table.
static_assert(STR_ZONE_LOCAL.Id == 97 && STR_ZONE_NO_INFORMATION.Id == 100);

constexpr ARG_SPEC TIMEZONE_OPTIONS[] = {
    {u"-l", ARG_FLAG}, {u"-f", ARG_FLAG}, {u"-s", ARG_TIME_VALUE}, {nullptr, ARG_FLAG}};
// No positional argument is accepted; a zone to set has to follow -s.
constexpr COMMAND_SHAPE TIMEZONE_SHAPE = {
    .Name = u"timezone", .Options = TIMEZONE_OPTIONS, .MaxArguments = 0, .NumbersAreArguments = TRUE};

// The table entry of TimeZone, or ZONE_COUNT.
UINTN FindZone(INTN TimeZone) {
  // The match is exact, so an offset between two entries is not rounded to a neighbour. The marker
  // for local time is an entry too and is found like the rest.
  for (UINTN I = 0; I < ZONE_COUNT; ++I) {
    if (ZONES[I] == TimeZone) return I;
  }
  return ZONE_COUNT;
}

// "-5:00" is five hours behind UTC, stored as 300; "5:30" as -330.
BOOLEAN ParseOffset(const CHAR16* Text, INTN* TimeZone) {
  if (!IsTimeLikeText(Text, u':', 1, 1, TRUE)) return FALSE;
  const BOOLEAN Negative = *Text == u'-';
  // The minus is stepped over so that the sign applies to hours and minutes together: "-3:30"
  // gives 3 * 60 + 30 = 210, not 180 less 30.
  const CHAR16* Digits = Negative ? Text + 1 : Text;
  UINTN Hours = 0;
  UINTN Minutes = 0;
  if (!ClockField(Digits, u':', 0, &Hours) || !ClockField(Digits, u':', 1, &Minutes)) return FALSE;
  // This only bounds the fields; the table decides in the end. 24:00 passes here as 1440 but has
  // no entry. The largest total is 1499, so no typed offset can reach 2047 and be taken for local
  // time.
  if (Hours > 24 || Minutes > 59) return FALSE;
  const INTN Whole = static_cast<INTN>(Hours * 60 + Minutes);
  *TimeZone = Negative ? Whole : -Whole;
  // TimeZone has been written even when the answer is FALSE, so a caller may use it only after
  // TRUE.
  return FindZone(*TimeZone) != ZONE_COUNT;
}

// Every failure gives FALSE, from a bad text to a clock that cannot be read or written, and the
// caller reports them all as an invalid argument.
BOOLEAN SetZone(const CHAR16* Text) {
  // Starts as the local-time marker, so "_local" needs no parsing: the test below skips
  // ParseOffset and the value stands.
  INTN Zone = EFI_UNSPECIFIED_TIMEZONE;
  if (StrAsciiICmp(Text, u"_local") != 0 && !ParseOffset(Text, &Zone)) return FALSE;
  EFI_TIME Time{};
  if (EFI_ERROR(ReadClock(u"timezone", &Time))) return FALSE;
  // The cast loses nothing, as Zone is either the marker or a value found in ZONES. Only this
  // field changes: a clock at 12:00 still reads 12:00 in the new zone.
  Time.TimeZone = static_cast<INT16>(Zone);
  return IsValidClockTime(Time) && !EFI_ERROR(gRT->SetTime(&Time));
}

SHELL_STATUS CommandTimeZone(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL2_GROUP, TIMEZONE_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  const BOOLEAN List = Args.Flag(u"-l");
  const BOOLEAN Full = Args.Flag(u"-f");
  if (Args.Flag(u"-s")) {
    // -l and -f only choose what is shown, so beside -s they are refused before anything is
    // written.
    if (List || Full) {
      PrintLevel2(STR_L2_INVALID_ARGUMENT, u"timezone", u"-l or -f");
      return SHELL_INVALID_PARAMETER;
    }
    const CHAR16* Text = Args.Value(u"-s");
    if (Text == nullptr) {
      PrintLevel2(STR_L2_MISSING_VALUE, u"timezone", u"-s");
      return SHELL_INVALID_PARAMETER;
    }
    if (SetZone(Text)) return SHELL_SUCCESS;
    PrintLevel2(STR_L2_INVALID_ARGUMENT, u"timezone", Text);
    return SHELL_INVALID_PARAMETER;
  }
  // The list needs no clock, so it works even when the clock cannot be read. -f beside -l has no
  // effect.
  if (List) {
    for (UINTN I = 0; I < ZONE_COUNT; ++I) PrintLevel2(TIMEZONE_STRINGS[I]);
    return SHELL_SUCCESS;
  }
  EFI_TIME Time{};
  if (EFI_ERROR(ReadClock(u"timezone", &Time))) return SHELL_DEVICE_ERROR;
  // Must come before ZoneOffset, which would otherwise split the marker 2047 as if it were a real
  // offset.
  if (Time.TimeZone == EFI_UNSPECIFIED_TIMEZONE) {
    PrintLevel2(Full ? STR_ZONE_LOCAL : STR_ZONE_LOCAL_SHORT);
    return SHELL_SUCCESS;
  }
  const UINTN Index = FindZone(Time.TimeZone);
  // The table text already contains the offset, so it replaces the short line. A stored -330 is at
  // index 22, whose text begins with UTC+05:30.
  if (Index != ZONE_COUNT && Full) {
    PrintLevel2(TIMEZONE_STRINGS[Index]);
    return SHELL_SUCCESS;
  }
  const ZONE_OFFSET Offset = ZoneOffset(Time.TimeZone);
  PrintLevel2(STR_ZONE_OFFSET, Offset.Sign, Offset.Hours, Offset.Minutes);
  // With -f, an offset that has no entry, such as a stored -500, is still printed as numbers,
  // followed by the line saying that nothing more is known.
  if (Index == ZONE_COUNT && Full) PrintLevel2(STR_ZONE_NO_INFORMATION);
  return SHELL_SUCCESS;
}

constexpr HELP_PAGE TIMEZONE_HELP = {
    147,
    ".TH timezone 0 \"Displays or sets time zone information.\"\r\n"
    ".SH NAME\r\n"
    "Shows or sets the time zone of the clock.\r\n"
    ".SH SYNOPSIS\r\n"
    "timezone [-s hh:mm | -l] [-f]\r\n"
    ".SH OPTIONS\r\n"
    "  -s  - Sets the zone to UTC plus hh:mm (for example -5:00 or 5:30), or _local.\r\n"
    "  -l  - Lists the known time zones.\r\n"
    "  -f  - Shows the full description of the current zone.\r\n"
    ".SH DESCRIPTION\r\n"
    "Without options timezone prints the current zone as UTC plus or minus an\r\n"
    "offset. Only the offsets of the list are accepted by -s.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> timezone\r\n"
    "  Shell> timezone -s -5:00\r\n"
    "  Shell> timezone -l\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The zone was shown or set.\r\n"
    "  SHELL_INVALID_PARAMETER  The zone was not valid.\r\n"
    "  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION TIMEZONE_COMMAND = {u"timezone", CommandTimeZone, 3,
                                                             TRUE,        TIMEZONE_HELP,   TIMEZONE_STRINGS};
