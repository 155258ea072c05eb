// GTDT: the generic timers: the per-processor timers' interrupts, then the
// memory-mapped platform timers (GT blocks and watchdogs).
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// A GT block has at most eight timer frames, numbered 0-7.
constexpr UINT32 GT_BLOCK_TIMER_MAX = 8;
// The distance between timers in a GT block. It matches GT_BLOCK_TIMER_FIELDS, whose last row
// starts at 36 and is 4 bytes long; if the two differed, every timer after the first would be read
// from the wrong place.
constexpr UINT32 GT_BLOCK_TIMER_LENGTH = 40;
// Values of the type byte at offset 0 of a platform timer structure; ParsePlatformTimer chooses
// the layout from them.
constexpr UINT32 GT_BLOCK_TYPE = 0;
constexpr UINT32 WATCHDOG_TYPE = 1;

// The first two come from the table header and steer the walk over platform timers. The other two
// come from the GT block being parsed and are shared by all blocks, so they are only meaningful
// right after that block's field parse.
constinit const UINT8* gTimerCount = nullptr;
constinit const UINT8* gTimerOffset = nullptr;
constinit const UINT8* gBlockTimerCount = nullptr;
constinit const UINT8* gBlockTimerOffset = nullptr;

void ValidateBlockTimerCount(const UINT8* Field, const VOID*) {
  const UINT32 Count = ReadU32(Field);
  // The limit itself is allowed here because this is a count: 8 passes and 9 is reported. The
  // value is left as it is, so ParseGtBlock still sees the declared count.
  if (Count <= GT_BLOCK_TIMER_MAX) return;
  CountError();
  ViewPrint("\nERROR: Timer Count = %d. Max Timer Count is %d.", Count, GT_BLOCK_TIMER_MAX);
}

void ValidateFrameNumber(const UINT8* Field, const VOID*) {
  const UINT32 Frame = ReadU8(Field);
  // Frame numbers start at 0, so the comparison is strict, unlike the one for the count: 7 passes
  // and 8 is reported.
  if (Frame < GT_BLOCK_TIMER_MAX) return;
  CountError();
  ViewPrint("\nERROR: GT Frame Number = %d. GT Frame Number must be in range 0-%d.", Frame, GT_BLOCK_TIMER_MAX - 1);
}

// The count and offset of the platform timers end at byte 96. The two Virtual EL2 rows lie after
// them, so a table that stops at 96 lacks those rows but still has what the walk needs.
constexpr ACPI_FIELD_DESCRIPTOR GTDT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"CntControlBase Physical Address", 8, 36, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 44, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Secure EL1 timer GSIV", 4, 48, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Secure EL1 timer FLAGS", 4, 52, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Non-Secure EL1 timer GSIV", 4, 56, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Non-Secure EL1 timer FLAGS", 4, 60, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Virtual timer GSIV", 4, 64, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Virtual timer FLAGS", 4, 68, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Non-Secure EL2 timer GSIV", 4, 72, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Non-Secure EL2 timer FLAGS", 4, 76, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"CntReadBase Physical address", 8, 80, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Platform Timer Count", 4, 88, "%u", nullptr, &gTimerCount, nullptr, nullptr},
    {"Platform Timer Offset", 4, 92, "0x%x", nullptr, &gTimerOffset, nullptr, nullptr},
    {"Virtual EL2 Timer GSIV", 4, 96, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Virtual EL2 Timer Flags", 4, 100, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The fixed part of a block is 20 bytes. The timers are found through the Timer Offset field,
// counted from the start of the block, and are not assumed to follow at once.
constexpr ACPI_FIELD_DESCRIPTOR GT_BLOCK_FIELDS[] = {
    {"Type", 1, 0, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Length", 2, 1, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 3, "%x", nullptr, nullptr, nullptr, nullptr},
    {"Physical address (CntCtlBase)", 8, 4, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Timer Count", 4, 12, "%u", nullptr, &gBlockTimerCount, ValidateBlockTimerCount, nullptr},
    {"Timer Offset", 4, 16, "%u", nullptr, &gBlockTimerOffset, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR GT_BLOCK_TIMER_FIELDS[] = {
    {"Frame Number", 1, 0, "%d", nullptr, nullptr, ValidateFrameNumber, nullptr},
    {"Reserved", 3, 1, "%x", DumpUint24, nullptr, nullptr, nullptr},
    {"Physical address (CntBaseX)", 8, 4, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Physical address (CntEL0BaseX)", 8, 12, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Physical Timer GSIV", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Physical Timer Flags", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Virtual Timer GSIV", 4, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Virtual Timer Flags", 4, 32, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Common Flags", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR WATCHDOG_FIELDS[] = {
    {"Type", 1, 0, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Length", 2, 1, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 3, "%x", nullptr, nullptr, nullptr, nullptr},
    {"RefreshFrame Physical Address", 8, 4, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"ControlFrame Physical Address", 8, 12, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Watchdog Timer GSIV", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Watchdog Timer Flags", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The block's timers, as many as the block declares and fit inside it: a
// count above the maximum is reported by its validator, and the timers that
// are there are still shown.
void ParseGtBlock(const UINT8* Block, UINT32 Length) {
  (void)ParseFields(TRUE, 2, "GT Block", Block, Length, GT_BLOCK_FIELDS);
  // Both values are read through these pointers just below, so a block too short to contain them
  // is reported and its timers are skipped.
  if (gBlockTimerCount == nullptr || gBlockTimerOffset == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient GT Block Structure length. Length = %d.\n", Length);
    return;
  }
  const UINT64 Count = ReadU32(gBlockTimerCount);
  // Held in 64 bits so that adding the step to an offset near the 32-bit limit cannot wrap round
  // to a small value and pass the loop test again.
  UINT64 Offset = ReadU32(gBlockTimerOffset);
  // The length bounds the loop as well as the count. In a block of 100 bytes with timers from
  // offset 20 they start at 20 and 60; the next would start at 100, so the loop ends even if the
  // count is larger. ParseFields gets the bytes left in the block, so it has the block's end as
  // its limit.
  for (UINT64 Index = 0; Index < Count && Offset < Length; ++Index, Offset += GT_BLOCK_TIMER_LENGTH) {
    (void)ParseFields(TRUE, 4, "GT Block Timer", Block + Offset, Length - Offset, GT_BLOCK_TIMER_FIELDS);
  }
}

// Called by WalkStructures for each platform timer, with the type byte already read out as Type.
// The table offset in the last parameter is not used.
void ParsePlatformTimer(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32) {
  switch (Type) {
    case GT_BLOCK_TYPE:
      ParseGtBlock(Structure, Length);
      return;
    case WATCHDOG_TYPE:
      (void)ParseFields(TRUE, 2, "Arm Generic Watchdog", Structure, Length, WATCHDOG_FIELDS);
      return;
    // An unknown type is counted and reported, and returning lets the walk go on to the next
    // structure, whose place depends on the length and not on the type.
    default:
      CountError();
      ViewPrint("ERROR: Invalid Platform Timer Type = %d\n", Type);
      return;
  }
}

// The 1-byte type is at offset 0 and the 2-byte length at offset 1. GT_BLOCK_FIELDS and
// WATCHDOG_FIELDS both begin that way, so one description serves the mixed list.
constexpr STRUCTURE_LIST PLATFORM_TIMERS = {
    0, 1, 1, 2,
    "ERROR: Insufficient remaining table buffer length to read the Platform Timer Structure header. Length = %d.\n",
    "ERROR: Invalid Platform Timer Structure length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiGtdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "GTDT", Table, Length, GTDT_FIELDS);
  // Both fields must be present before they are read for the walk; otherwise only the header
  // fields are shown, followed by the error.
  if (gTimerCount == nullptr || gTimerOffset == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient table length. AcpiTableLength = %d.\n", Length);
    return;
  }
  // The walk starts at the offset the table declares, not where the header fields end, so a gap
  // between them does no harm.
  WalkStructures(PLATFORM_TIMERS, Table, Length, ReadU32(gTimerOffset), ReadU32(gTimerCount), ParsePlatformTimer);
}
