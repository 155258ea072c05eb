/*
 * Implements the smbiosview command, which prints the firmware's SMBIOS tables as a list or as
 * dumps with their decoded fields. CommandSmbiosView checks the options, fills a QUERY, opens each
 * table with OpenSmbiosTable and hands it to ShowStatistics for -s or to ShowStructures otherwise.
 * Both print the entry point first and then walk the structures with ForEachStructure, whose
 * callback returns whether to go on. ShowStructure dumps one structure and passes it to
 * InterpretStructure for the readable part. gDisplayLevel outlives a run, but in this code it
 * alters just the ShowType line.
 */
#include "platform/runtime/pool.h"
#include "platform/uefi/smbios_tables.h"
#include "shell/commands/debug/debug1_commands.h"
#include "shell/commands/debug/debug1_group.h"
#include "shell/commands/smbios/smbios_entry_points.h"
#include "shell/commands/smbios/structure_decoders.h"
#include "shell/lib/break_request.h"
#include "shell/lib/hex_dump.h"
#include "shell/lib/name_list.h"
#include "shell/lib/number_text.h"

namespace {

// The row with the null name marks the end of the list, so a new option goes before it.
constexpr ARG_SPEC SMBIOSVIEW_OPTIONS[] = {
    {u"-t", ARG_VALUE}, {u"-h", ARG_VALUE}, {u"-s", ARG_FLAG}, {u"-a", ARG_FLAG}, {nullptr, ARG_FLAG}};
constexpr COMMAND_SHAPE SMBIOSVIEW_SHAPE = {.Name = u"smbiosview", .Options = SMBIOSVIEW_OPTIONS, .MaxArguments = 0};

constexpr HII_STRING STR_SMBIOS_DAMAGED = {1700, "SmbiosView: SMBIOS table damaged\r\n"};
constexpr HII_STRING STR_SMBIOS_NOT_FOUND = {1701, "Cannot get SMBIOS Table\r\n"};
constexpr HII_STRING STR_SMBIOS_NO_STATISTICS = {1702, "SmbiosView: Cannot access statistics table\r\n"};
// The conversions pair by position with the arguments in PrintEntryPoint, so a line added or moved
// here needs the same change there. The text stops at the "Formatted Area" heading because a
// hexadecimal dump of those bytes follows it.
constexpr HII_STRING STR_SMBIOS_ENTRY_POINT = {1703,
                                               "%HSMBIOS Entry Point Structure:%N\r\n"
                                               "Anchor String:        %a\r\n"
                                               "EPS Checksum:         0x%x\r\n"
                                               "Entry Point Len:      %d\r\n"
                                               "Version:              %d.%d\r\n"
                                               "Number of Structures: %d\r\n"
                                               "Max Struct size:      %d\r\n"
                                               "Table Address:        0x%p\r\n"
                                               "Table Length:         %d\r\n"
                                               "Entry Point revision: 0x%x\r\n"
                                               "SMBIOS BCD Revision:  0x%x\r\n"
                                               "Inter Anchor:         %a\r\n"
                                               "Inter Checksum:       0x%x\r\n"
                                               "Formatted Area:  \r\n"};
constexpr HII_STRING STR_SMBIOS3_ENTRY_POINT = {1704,
                                                "%HSMBIOS 3.0 (64-bit) Entry Point Structure:%N\r\n"
                                                "Anchor String:        %a\r\n"
                                                "EPS Checksum:         0x%x\r\n"
                                                "Entry Point Len:      %d\r\n"
                                                "Version:              %d.%d\r\n"
                                                "SMBIOS Docrev:        0x%x\r\n"
                                                "Table Max Size:       %d\r\n"
                                                "Table Address:        0x%p\r\n"
                                                "Entry Point revision: 0x%x\r\n"};
constexpr HII_STRING STR_SMBIOS_STATISTICS_TOP = {
    1705, "\n============================================================\n"};
constexpr HII_STRING STR_SMBIOS_STATISTICS_RULE = {
    1706, "============================================================\n"};
constexpr HII_STRING STR_SMBIOS_STATISTICS_ROW = {
    1707, "Index=%04d   Type=%03d   Handle=0x%04x   Offset=0x%04x   Length=0x%04x\n"};
constexpr HII_STRING STR_SMBIOS_QUERY_HEADER = {1708,
                                                "=========================================================\n"
                                                "Query Structure, conditions are:\r\n"};
// "Random" means that the type is no condition; it is also what -t 254 prints.
constexpr HII_STRING STR_SMBIOS_QUERY_ANY_TYPE = {1709, "QueryType   = Random \r\n"};
constexpr HII_STRING STR_SMBIOS_QUERY_TYPE = {1710, "QueryType   = %d\r\n"};
constexpr HII_STRING STR_SMBIOS_QUERY_ANY_HANDLE = {1711, "QueryHandle = Random\r\n"};
constexpr HII_STRING STR_SMBIOS_QUERY_HANDLE = {1712, "QueryHandle = 0x%x\r\n"};
constexpr HII_STRING STR_SMBIOS_SHOW_TYPE = {1713, "ShowType    = %a\n\n"};
constexpr HII_STRING STR_SMBIOS_STRUCTURE = {1714,
                                             "\n=========================================================\n"
                                             "Type=%d, Handle=0x%x\r\nDump Structure as:\r\n"
                                             "Index=%d,Length=0x%x,Addr=0x%p\r\n"};
constexpr HII_STRING STR_SMBIOS_QUERY_END = {1715,
                                             "\n=========================================================\n"};
// The command definition at the end passes on this array, so a message added above belongs in it
// too.
constexpr HII_STRING SMBIOSVIEW_STRINGS[] = {
    STR_SMBIOS_DAMAGED,          STR_SMBIOS_NOT_FOUND,        STR_SMBIOS_NO_STATISTICS, STR_SMBIOS_ENTRY_POINT,
    STR_SMBIOS3_ENTRY_POINT,     STR_SMBIOS_STATISTICS_TOP,   STR_SMBIOS_STATISTICS_RULE, STR_SMBIOS_STATISTICS_ROW,
    STR_SMBIOS_QUERY_HEADER,     STR_SMBIOS_QUERY_ANY_TYPE,   STR_SMBIOS_QUERY_TYPE,    STR_SMBIOS_QUERY_ANY_HANDLE,
    STR_SMBIOS_QUERY_HANDLE,     STR_SMBIOS_SHOW_TYPE,        STR_SMBIOS_STRUCTURE,     STR_SMBIOS_QUERY_END,
};

// How much of each structure the query shows; kept for as long as the shell
// runs, so that after one "smbiosview -a" later runs show everything too.
// The interpretation is the same at both levels in use.
constexpr UINT8 SHOW_DETAIL = 3;
// The level is an index into DISPLAY_LEVELS, so 4 must stay the position of "SHOW_ALL" there, just
// as 3 is that of "SHOW_DETAIL".
constexpr UINT8 SHOW_ALL = 4;
constinit UINT8 gDisplayLevel = SHOW_DETAIL;
constexpr NAME_LIST DISPLAY_LEVELS = Names(0,
                                           "SHOW_NONE\0"
                                           "SHOW_OUTLINE\0"
                                           "SHOW_NORMAL\0"
                                           "SHOW_DETAIL\0"
                                           "SHOW_ALL\0");

// As -t takes this number for no condition, structures of type 254 cannot be selected on their
// own.
constexpr UINT8 ALL_TYPES = 254;

// The conditions for ShowStructures. Separate flags are needed because 0 is a valid type and a
// valid handle, so neither number could mean "not given". With both flags clear, every structure
// within the table's count is shown.
struct QUERY {
  BOOLEAN ByType = FALSE;
  UINT8 Type = 0;
  BOOLEAN ByHandle = FALSE;
  UINT16 Handle = 0;
};

// A number as the shell reads them (decimal, hexadecimal when it is no
// decimal number) that fits in Limit; anything else is refused with the
// library's message.
BOOLEAN ReadNumberOption(const CHAR16* Text, UINT64 Limit, UINT64* Value) {
  // *Value is compared only after a successful parse. The limit keeps the callers' narrowing casts
  // exact: 300 for -t is over 0xFF and refused, where a cast to UINT8 would have turned it into
  // 44.
  if (!EFI_ERROR(TextToUint64(Text, Value, FALSE, TRUE)) && *Value <= Limit) return TRUE;
  PrintDebug1(STR_D1_INVALID_ARGUMENT, u"smbiosview", Text);
  return FALSE;
}

// Kind selects the layout EntryPoint is read with, so the two must belong together, as they do in
// a table from OpenSmbiosTable.
void PrintEntryPoint(const SMBIOS_SHOWN_TABLE& Table) {
  if (Table.Kind == SMBIOS_TABLE_32) {
    const auto* Entry = static_cast<const SMBIOS_TABLE_ENTRY_POINT*>(Table.EntryPoint);
    // The anchors are stored without a terminator, with other fields right behind them. Each
    // buffer is zeroed and one byte longer than its anchor, so the copy ends in the null that "%a"
    // needs.
    CHAR8 Anchor[5] = {};
    CHAR8 Intermediate[6] = {};
    CopyMem(Anchor, Entry->AnchorString, 4);
    CopyMem(Intermediate, Entry->IntermediateAnchorString, 5);
    PrintDebug1(STR_SMBIOS_ENTRY_POINT, Anchor, static_cast<UINT32>(Entry->EntryPointStructureChecksum),
                static_cast<UINT32>(Entry->EntryPointLength), static_cast<UINT32>(Entry->MajorVersion),
                static_cast<UINT32>(Entry->MinorVersion), static_cast<UINT32>(Entry->NumberOfSmbiosStructures),
                static_cast<UINT32>(Entry->MaxStructureSize),
                reinterpret_cast<const VOID*>(static_cast<UINTN>(Entry->TableAddress)),
                static_cast<UINT32>(Entry->TableLength), static_cast<UINT32>(Entry->EntryPointRevision),
                static_cast<UINT32>(Entry->SmbiosBcdRevision), Intermediate,
                static_cast<UINT32>(Entry->IntermediateChecksum));
    (void)HexDump(2, 0, sizeof(Entry->FormattedArea), Entry->FormattedArea);
  } else {
    const auto* Entry = static_cast<const SMBIOS_TABLE_3_0_ENTRY_POINT*>(Table.EntryPoint);
    CHAR8 Anchor[6] = {};
    CopyMem(Anchor, Entry->AnchorString, 5);
    PrintDebug1(STR_SMBIOS3_ENTRY_POINT, Anchor, static_cast<UINT32>(Entry->EntryPointStructureChecksum),
                static_cast<UINT32>(Entry->EntryPointLength), static_cast<UINT32>(Entry->MajorVersion),
                static_cast<UINT32>(Entry->MinorVersion), static_cast<UINT32>(Entry->DocRev),
                Entry->TableMaximumSize, reinterpret_cast<const VOID*>(static_cast<UINTN>(Entry->TableAddress)),
                static_cast<UINT32>(Entry->EntryPointRevision));
  }
  (void)PrintAscii("\n");
}

// Lists one row per structure within StructureCount. The entry point is printed before the walk,
// so it appears even when no structure follows and the result is SHELL_NOT_FOUND.
SHELL_STATUS ShowStatistics(const SMBIOS_SHOWN_TABLE& Table) {
  PrintDebug1(STR_SMBIOS_STATISTICS_TOP);
  PrintEntryPoint(Table);
  PrintDebug1(STR_SMBIOS_STATISTICS_RULE);
  UINT32 Index = 0;
  ForEachStructure(Table.Bytes, Table.StructureCount, [&](const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Offset) {
    // Counting before printing numbers the rows from 1 and leaves Index at 0 only if the walk
    // delivered nothing, which is tested below. Offset is the one the walk reports, not an
    // address.
    PrintDebug1(STR_SMBIOS_STATISTICS_ROW, ++Index, static_cast<UINT32>(Structure.Type()),
                static_cast<UINT32>(Structure.Handle()), static_cast<UINT32>(Offset),
                static_cast<UINT32>(Structure.TotalLength));
    return TRUE;
  });
  if (Index != 0) return SHELL_SUCCESS;
  PrintDebug1(STR_SMBIOS_NO_STATISTICS);
  return SHELL_NOT_FOUND;
}

// Index is the position counted by ShowStructures, which starts at 0, unlike the rows of
// ShowStatistics. The raw dump covers TotalLength bytes and comes first, so the bytes are on
// screen whatever the decoder makes of them.
void ShowStructure(const SMBIOS_STRUCTURE_VIEW& Structure, UINT32 Index) {
  PrintDebug1(STR_SMBIOS_STRUCTURE, static_cast<UINT32>(Structure.Type()), static_cast<UINT32>(Structure.Handle()),
              Index, static_cast<UINT32>(Structure.TotalLength), static_cast<const VOID*>(Structure.Data));
  (void)HexDump(0, 0, Structure.TotalLength, Structure.Data);
  InterpretStructure(Structure);
  (void)PrintAscii("\n");
}

// The walk follows the structures as they lie, from the first one or from
// the first with the handle asked for: a table with two structures of one
// handle is still walked once through.
SHELL_STATUS ShowStructures(const SMBIOS_SHOWN_TABLE& Table, const QUERY& Query) {
  PrintEntryPoint(Table);
  PrintDebug1(STR_SMBIOS_QUERY_HEADER);
  if (Query.ByType) {
    PrintDebug1(STR_SMBIOS_QUERY_TYPE, static_cast<UINT32>(Query.Type));
  } else {
    PrintDebug1(STR_SMBIOS_QUERY_ANY_TYPE);
  }
  if (Query.ByHandle) {
    PrintDebug1(STR_SMBIOS_QUERY_HANDLE, static_cast<UINT32>(Query.Handle));
  } else {
    PrintDebug1(STR_SMBIOS_QUERY_ANY_HANDLE);
  }
  // Both values gDisplayLevel takes, 3 and 4, have a name in the list.
  PrintDebug1(STR_SMBIOS_SHOW_TYPE, NameOf(DISPLAY_LEVELS, gDisplayLevel));
  // Without a handle the walk counts as started at once; with one, structures are passed over
  // until the handle matches.
  BOOLEAN Started = !Query.ByHandle;
  BOOLEAN Aborted = FALSE;
  UINT32 Index = 0;
  // The walk gets the largest possible count because the real limit is applied to Index inside the
  // callback. Index starts at the first accepted structure, so those passed over while looking for
  // a handle do not use up StructureCount.
  ForEachStructure(Table.Bytes, ~static_cast<UINTN>(0), [&](const SMBIOS_STRUCTURE_VIEW& Structure, UINTN) -> BOOLEAN {
    if (!Started) {
      if (Structure.Handle() != Query.Handle) return TRUE;
      Started = TRUE;
    }
    // Comes before the structure is shown, so a count of 0 shows none.
    if (Index == Table.StructureCount) return FALSE;
    if (!Query.ByType || Structure.Type() == Query.Type) {
      ShowStructure(Structure, Index);
      // A break is looked for only after a structure has been shown, so each one is printed whole.
      // Structures the type condition leaves out are walked without asking.
      Aborted = IsBreakRequested();
    }
    // Counts structures that the type condition hides as well, so the printed index is a position
    // in the table: with -t 4, a match lying third shows Index=2.
    ++Index;
    // With a handle the walk ends after the first match, so a second structure with the same
    // handle is not shown.
    return static_cast<BOOLEAN>(!Query.ByHandle && !Aborted);
  });
  // A break leaves out the closing line and is reported to the caller as SHELL_NOT_FOUND. A handle
  // that matches nothing is no failure: the header and closing line are printed and the result is
  // SHELL_SUCCESS.
  if (Aborted) return SHELL_NOT_FOUND;
  PrintDebug1(STR_SMBIOS_QUERY_END);
  return SHELL_SUCCESS;
}

// Options are fully checked before any table is looked up, so a usage error prints no table
// output. The tables are then shown in turn, and the result is that of the whole run, not of the
// last table.
SHELL_STATUS CommandSmbiosView(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(DEBUG1_GROUP, SMBIOSVIEW_SHAPE);
  if (Start.Ended()) return Start.Result();
  const ARG_PACKAGE_PTR& Args = Start.Arguments();

  static constexpr const CHAR16* VALUE_OPTIONS[] = {u"-t", u"-h"};
  for (const CHAR16* Option : VALUE_OPTIONS) {
    // An option may be present without its value; catching that here keeps a null text from
    // reaching ReadNumberOption.
    if (Args.Flag(Option) && Args.Value(Option) == nullptr) {
      PrintDebug1(STR_D1_MISSING_ARGUMENT, u"smbiosview", Option);
      return SHELL_INVALID_PARAMETER;
    }
  }
  const UINTN Chosen = (Args.Flag(u"-t") ? 1 : 0) + (Args.Flag(u"-h") ? 1 : 0) + (Args.Flag(u"-s") ? 1 : 0) +
                       (Args.Flag(u"-a") ? 1 : 0);
  // The options exclude each other: "-s -a" gives 2 and is refused. A QUERY built here therefore
  // never has both ByType and ByHandle set.
  if (Chosen > 1) return ReportTooManyArguments(DEBUG1_GROUP, u"smbiosview");
  QUERY Query;
  UINT64 Value = 0;
  if (Args.Flag(u"-t")) {
    if (!ReadNumberOption(Args.Value(u"-t"), 0xFF, &Value)) return SHELL_INVALID_PARAMETER;
    Query.Type = static_cast<UINT8>(Value);
    // 254 leaves ByType clear, which makes "-t 254" the same query as giving no type.
    Query.ByType = Query.Type != ALL_TYPES;
  }
  if (Args.Flag(u"-h")) {
    if (!ReadNumberOption(Args.Value(u"-h"), 0xFFFF, &Value)) return SHELL_INVALID_PARAMETER;
    Query.Handle = static_cast<UINT16>(Value);
    Query.ByHandle = TRUE;
  }
  // Set before the tables are looked up, so the level stays raised for later runs even if this one
  // finds none.
  if (Args.Flag(u"-a")) gDisplayLevel = SHOW_ALL;

  const SMBIOS_TABLE_KIND KINDS[] = {SMBIOS_TABLE_32, SMBIOS_TABLE_64};
  // Runs parallel to KINDS: the same index must mean the same kind in both, since the loop below
  // pairs them to open a table.
  const VOID* EntryPoints[] = {FindSmbiosEntryPoint(SMBIOS_TABLE_32), FindSmbiosEntryPoint(SMBIOS_TABLE_64)};
  // One entry point is enough to go on; the loop skips the kind that is absent.
  if (EntryPoints[0] == nullptr && EntryPoints[1] == nullptr) {
    PrintDebug1(STR_SMBIOS_NOT_FOUND);
    return SHELL_NOT_FOUND;
  }
  SHELL_STATUS Result = SHELL_SUCCESS;
  for (UINTN Kind = 0; Kind < 2; ++Kind) {
    if (EntryPoints[Kind] == nullptr) continue;
    STATUS_OR<SMBIOS_SHOWN_TABLE> Table = OpenSmbiosTable(KINDS[Kind], EntryPoints[Kind]);
    if (Table.IsError()) {
      // Only a wrong anchor gets the message; a 64-bit table without its end-of-table structure
      // ends the command with the status alone. Either way, a second table is not tried.
      if (Table.Status() == EFI_COMPROMISED_DATA) PrintDebug1(STR_SMBIOS_DAMAGED);
      return SHELL_NOT_FOUND;
    }
    if (Args.Flag(u"-s")) {
      // An empty list is remembered but does not end the loop, so a 32-bit table without
      // structures does not hide the SMBIOS 3 one.
      if (ShowStatistics(Table.Value()) != SHELL_SUCCESS) Result = SHELL_NOT_FOUND;
    } else if (ShowStructures(Table.Value(), Query) != SHELL_SUCCESS) {
      // ShowStructures fails only on a break, which must stop the command rather than move on to
      // the next table.
      return SHELL_NOT_FOUND;
    }
  }
  return Result;
}

// The text repeats rules coded above, such as 254 for every type and one option at a time, so both
// need changing together.
constexpr HELP_PAGE SMBIOSVIEW_HELP = {
    812,
    ".TH smbiosview 0 \"Displays SMBIOS information.\"\r\n"
    ".SH NAME\r\n"
    "Displays the SMBIOS tables of the platform.\r\n"
    ".SH SYNOPSIS\r\n"
    "smbiosview [-t type] [-h handle] [-s] [-a]\r\n"
    ".SH OPTIONS\r\n"
    "  -t type    - Shows only the structures of this type; 254 shows every type.\r\n"
    "  -h handle  - Shows only the structure with this handle.\r\n"
    "  -s         - Shows the entry point and a list of every structure.\r\n"
    "  -a         - Shows everything, now and in later runs.\r\n"
    ".SH DESCRIPTION\r\n"
    "smbiosview shows each SMBIOS table the firmware publishes, the 32-bit one\r\n"
    "(\"_SM_\") first, then the SMBIOS 3 one (\"_SM3_\"): its entry point, then each\r\n"
    "structure as a hexadecimal dump and field by field. Numbers are decimal, or\r\n"
    "hexadecimal when they are not decimal numbers. Only one option is taken at a\r\n"
    "time.\r\n"
    ".SH EXAMPLES\r\n"
    "  Shell> smbiosview -s\r\n"
    "  Shell> smbiosview -t 4\r\n"
    "  Shell> smbiosview -h 0x11\r\n"
    ".SH RETURNVALUES\r\n"
    "  SHELL_SUCCESS            The tables were shown.\r\n"
    "  SHELL_INVALID_PARAMETER  The arguments were not valid.\r\n"
    "  SHELL_NOT_FOUND          No table was found, or a table is damaged.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION SMBIOSVIEW_COMMAND = {
    u"smbiosview", CommandSmbiosView, 0, TRUE, SMBIOSVIEW_HELP, SMBIOSVIEW_STRINGS};
