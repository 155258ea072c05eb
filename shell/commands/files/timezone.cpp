#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/commands/files/clock_fields.h"
#include "shell/commands/files/level2_arguments.h"
#include "shell/commands/files/level2_commands.h"
#include "shell/commands/files/level2_messages.h"
#include "shell/lib/print.h"

namespace {

constexpr ARG_SPEC TIMEZONE_OPTIONS[] = {
    {u"-l", ARG_FLAG}, {u"-f", ARG_FLAG}, {u"-s", ARG_TIME_VALUE}, {nullptr, ARG_FLAG}};

// The zones with a name, as stored in TimeZone (minutes to add to local time
// for UTC); the text of entry i is message STR_L2_ZONE_FIRST + i.
constexpr INT16 ZONES[] = {720,  660,  600,  540,  480,  420,  360,  300,  270,  240,  210,  180,
                           120,  60,   0,    -60,  -120, -180, -210, -240, -270, -300, -330, -345,
                           -360, -390, -420, -480, -540, -570, -600, -660, -720, -780, -840, 2047};
constexpr UINTN ZONE_COUNT = sizeof(ZONES) / sizeof(ZONES[0]);
static_assert(STR_L2_ZONE_FIRST + ZONE_COUNT - 1 == STR_L2_ZONE_LOCAL);

// The table entry of TimeZone, or ZONE_COUNT.
UINTN FindZone(INTN TimeZone) {
  for (UINTN I = 0; I < ZONE_COUNT; ++I) {
    if (ZONES[I] == TimeZone) return I;
  }
  return ZONE_COUNT;
}

EFI_STRING_ID ZoneMessage(UINTN Index) { return static_cast<EFI_STRING_ID>(STR_L2_ZONE_FIRST + Index); }

// "-5:00" is five hours behind UTC, stored as 300; "5:30" as -330.
BOOLEAN ParseOffset(const CHAR16* Text, INTN* TimeZone) {
  if (!IsTimeLikeText(Text, u':', 1, 1, TRUE)) return FALSE;
  const BOOLEAN Negative = *Text == u'-';
  const CHAR16* Digits = Negative ? Text + 1 : Text;
  UINTN Hours = 0;
  UINTN Minutes = 0;
  if (!ClockField(Digits, u':', 0, &Hours) || !ClockField(Digits, u':', 1, &Minutes)) return FALSE;
  if (Hours > 24 || Minutes > 59) return FALSE;
  const INTN Whole = static_cast<INTN>(Hours * 60 + Minutes);
  *TimeZone = Negative ? Whole : -Whole;
  return FindZone(*TimeZone) != ZONE_COUNT;
}

BOOLEAN SetZone(const CHAR16* Text) {
  INTN Zone = EFI_UNSPECIFIED_TIMEZONE;
  if (StrAsciiICmp(Text, u"_local") != 0 && !ParseOffset(Text, &Zone)) return FALSE;
  EFI_TIME Time{};
  if (EFI_ERROR(ReadClock(u"timezone", &Time))) return FALSE;
  Time.TimeZone = static_cast<INT16>(Zone);
  return IsValidClockTime(Time) && !EFI_ERROR(gRT->SetTime(&Time));
}

SHELL_STATUS CommandTimeZone(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel2Command(u"timezone", TIMEZONE_OPTIONS, &Package, &Result, TRUE)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  if (GetPositionalCount(Package) > 1) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_TOO_MANY, u"timezone");
    return SHELL_INVALID_PARAMETER;
  }
  const BOOLEAN List = GetFlag(Package, u"-l");
  const BOOLEAN Full = GetFlag(Package, u"-f");
  if (GetFlag(Package, u"-s")) {
    if (List || Full) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_INVALID_ARGUMENT, u"timezone", u"-l or -f");
      return SHELL_INVALID_PARAMETER;
    }
    const CHAR16* Text = GetValue(Package, u"-s");
    if (Text == nullptr) {
      (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_MISSING_VALUE, u"timezone", u"-s");
      return SHELL_INVALID_PARAMETER;
    }
    if (SetZone(Text)) return SHELL_SUCCESS;
    (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_INVALID_ARGUMENT, u"timezone", Text);
    return SHELL_INVALID_PARAMETER;
  }
  if (List) {
    for (UINTN I = 0; I < ZONE_COUNT; ++I) (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, ZoneMessage(I));
    return SHELL_SUCCESS;
  }
  EFI_TIME Time{};
  if (EFI_ERROR(ReadClock(u"timezone", &Time))) return SHELL_DEVICE_ERROR;
  if (Time.TimeZone == EFI_UNSPECIFIED_TIMEZONE) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, Full ? STR_L2_ZONE_LOCAL : STR_L2_ZONE_LOCAL_SHORT);
    return SHELL_SUCCESS;
  }
  const UINTN Index = FindZone(Time.TimeZone);
  if (Index != ZONE_COUNT && Full) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, ZoneMessage(Index));
    return SHELL_SUCCESS;
  }
  const ZONE_OFFSET Offset = ZoneOffset(Time.TimeZone);
  (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_ZONE_OFFSET, Offset.Sign, Offset.Hours,
                       Offset.Minutes);
  if (Index == ZONE_COUNT && Full) (void)PrintMessageAt(-1, -1, nullptr, gLevel2HiiHandle, STR_L2_ZONE_NO_INFORMATION);
  return SHELL_SUCCESS;
}

constexpr HII_STRING TIMEZONE_HELP = {
    147,
    u".TH timezone 0 \"Displays or sets time zone information.\"\r\n"
    u".SH NAME\r\n"
    u"Shows or sets the time zone of the clock.\r\n"
    u".SH SYNOPSIS\r\n"
    u"timezone [-s hh:mm | -l] [-f]\r\n"
    u".SH OPTIONS\r\n"
    u"  -s  - Sets the zone to UTC plus hh:mm (for example -5:00 or 5:30), or _local.\r\n"
    u"  -l  - Lists the known time zones.\r\n"
    u"  -f  - Shows the full description of the current zone.\r\n"
    u".SH DESCRIPTION\r\n"
    u"Without options timezone prints the current zone as UTC plus or minus an\r\n"
    u"offset. Only the offsets of the list are accepted by -s.\r\n"
    u".SH EXAMPLES\r\n"
    u"  Shell> timezone\r\n"
    u"  Shell> timezone -s -5:00\r\n"
    u"  Shell> timezone -l\r\n"
    u".SH RETURNVALUES\r\n"
    u"  SHELL_SUCCESS            The zone was shown or set.\r\n"
    u"  SHELL_INVALID_PARAMETER  The zone was not valid.\r\n"
    u"  SHELL_DEVICE_ERROR       The clock could not be read.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION TIMEZONE_COMMAND = {u"timezone", CommandTimeZone, 3, TRUE, TIMEZONE_HELP, {}};
