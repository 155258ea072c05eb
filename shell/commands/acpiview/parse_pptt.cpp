// PPTT: the processor topology: hierarchy nodes (packages, clusters, cores,
// threads) and the caches they own.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

constexpr UINT32 PROCESSOR_NODE_TYPE = 0;
constexpr UINT32 CACHE_TYPE = 1;
constexpr UINT32 REMOVED_ID_TYPE = 2;
constexpr UINT32 CACHE_ID_REVISION = 3;
constexpr UINT32 CACHE_ID_VALID = 1U << 7;
// CCSIDR_EL1 holds 15 bits of sets without ARMv8.3-CCIDX and 24 with it.
constexpr UINT32 MAX_SETS = 1U << 15;
constexpr UINT32 MAX_SETS_CCIDX = 1U << 24;
constexpr UINT32 MIN_LINE_SIZE = 16;
constexpr UINT32 MAX_LINE_SIZE = 2048;

// Validators are not passed the table revision, so ParseAcpiPptt leaves it here for the two that
// depend on it, the cache flags and cache ID checks.
constinit UINT8 gRevision = 0;
constinit const UINT8* gPrivateResourceCount = nullptr;
constinit const UINT8* gCacheFlags = nullptr;

// Indexed by flag bit number, so the order must follow the bits and there must be a name for each
// bit that ValidateCacheFlags can require.
constexpr const CHAR16* CACHE_FLAG_NAMES[] = {
    u"Size Property Valid", u"Number Of Sets Valid", u"Associativity Valid", u"Allocation Type Valid",
    u"Cache Type Valid",    u"Write Policy Valid",   u"Line Size Valid",     u"Cache Id Valid",
};

// On Arm the cache properties come from the table alone: every one must be
// given.
void ValidateCacheFlags(const UINT8* Field, const VOID*) {
  const UINT32 Flags = ReadU32(Field);
  // Bit 7, the cache ID flag, is required only from revision 3 on; older tables need bits 0 to 6.
  const UINT32 Required = gRevision >= CACHE_ID_REVISION ? 8 : 7;
  for (UINT32 Bit = 0; Bit < Required; ++Bit) {
    // Each missing flag counts as an error of its own. With flags 0x7D in a revision 2 table, only
    // bit 1 is clear, giving one error that names 'Number Of Sets Valid'.
    if ((Flags & (1U << Bit)) != 0) continue;
    CountError();
    ViewPrint("\nERROR: On Arm based systems, all cache properties must be provided in the cache type structure. "
              "Missing '%s' flag.",
              CACHE_FLAG_NAMES[Bit]);
  }
}

void ValidateNumberOfSets(const UINT8* Field, const VOID*) {
  const UINT32 Sets = ReadU32(Field);
  if (Sets == 0) {
    CountError();
    ViewPrint("\nERROR: Cache number of sets must be greater than 0");
  } else if (Sets > MAX_SETS_CCIDX) {
    CountError();
    ViewPrint("\nERROR: When ARMv8.3-CCIDX is implemented the maximum cache number of sets must be less than or "
              "equal to %d",
              MAX_SETS_CCIDX);
  } else if (Sets > MAX_SETS) {
    CountWarning();
    ViewPrint("\nWARNING: Without ARMv8.3-CCIDX, the maximum cache number of sets must be less than or equal to %d. "
              "Ignore this message if ARMv8.3-CCIDX is implemented",
              MAX_SETS);
  }
}

void ValidateAssociativity(const UINT8* Field, const VOID*) {
  if (ReadU8(Field) != 0) return;
  CountError();
  ViewPrint("\nERROR: Cache associativity must be greater than 0");
}

void ValidateAttributes(const UINT8* Field, const VOID*) {
  // The mask 0xE0 selects bits 7 to 5: 0x1F passes and 0x20 is reported.
  if ((ReadU8(Field) & 0xE0) == 0) return;
  CountError();
  ViewPrint("\nERROR: Attributes bits [7:5] are reserved and must be zero.");
}

void ValidateLineSize(const UINT8* Field, const VOID*) {
  const UINT32 Size = ReadU16(Field);
  // Both limits are allowed values. Since this test comes first, the power of 2 test below never
  // sees 0, which it would let through.
  if (Size < MIN_LINE_SIZE || Size > MAX_LINE_SIZE) {
    CountError();
    ViewPrint("\nERROR: The cache line size must be between %d and %d bytes on ARM Platforms.", MIN_LINE_SIZE,
              MAX_LINE_SIZE);
  } else if ((Size & (Size - 1)) != 0) {
    CountError();
    ViewPrint("\nERROR: The cache line size is not a power of 2.");
  }
}

void ValidateCacheId(const UINT8* Field, const VOID*) {
  // Earlier revisions do not require a cache ID, so its value is not judged for them.
  if (gRevision < CACHE_ID_REVISION) return;
  if (gCacheFlags == nullptr) {
    CountError();
    ViewPrint("\nERROR: Cache Structure Flags were not successfully read.");
    return;
  }
  // An ID of 0 is an error only if the structure's own flags declare the ID valid. This relies on
  // the Flags row standing before the Cache ID row in CACHE_FIELDS.
  if ((ReadU32(gCacheFlags) & CACHE_ID_VALID) != 0 && ReadU32(Field) == 0) {
    CountError();
    ViewPrint("\nERROR: 0 is not a valid Cache ID.");
  }
}

constexpr ACPI_FIELD_DESCRIPTOR PPTT_FIELDS[] = {ACPI_PLAIN_HEADER_FIELDS};

#define PPTT_STRUCTURE_HEADER                                          \
  {"Type", 1, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},        \
      {"Length", 1, 1, "%d", nullptr, nullptr, nullptr, nullptr},    \
      {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr}

// Covers only the fixed part of a node, which ends at 16 + 4 = 20; the private resources follow
// from there and are printed by ParseProcessorNode.
constexpr ACPI_FIELD_DESCRIPTOR PROCESSOR_NODE_FIELDS[] = {
    PPTT_STRUCTURE_HEADER,
    {"Flags", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Parent", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ACPI Processor ID", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of private resources", 4, 16, "%u", nullptr, &gPrivateResourceCount, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR CACHE_FIELDS[] = {
    PPTT_STRUCTURE_HEADER,
    {"Flags", 4, 4, "0x%x", nullptr, &gCacheFlags, ValidateCacheFlags, nullptr},
    {"Next Level of Cache", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Size", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of sets", 4, 16, "%u", nullptr, nullptr, ValidateNumberOfSets, nullptr},
    {"Associativity", 1, 20, "%d", nullptr, nullptr, ValidateAssociativity, nullptr},
    {"Attributes", 1, 21, "0x%x", nullptr, nullptr, ValidateAttributes, nullptr},
    {"Line size", 2, 22, "%d", nullptr, nullptr, ValidateLineSize, nullptr},
    {"Cache ID", 4, 24, "%u", nullptr, nullptr, ValidateCacheId, nullptr},
};

constexpr UINT32 PRIVATE_RESOURCE_LENGTH = 4;

void ParseProcessorNode(const UINT8* Node, UINT32 Length) {
  const UINT32 Offset = ParseFields(TRUE, 2, "Processor Hierarchy Node Structure", Node, Length, PROCESSOR_NODE_FIELDS);
  // Without the count the size of the resource array is unknown, so the node is given up here; the
  // pointer must not be read before this test.
  if (gPrivateResourceCount == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient Processor Hierarchy Node length. Length = %d.\n", Length);
    return;
  }
  const UINT32 Count = ReadU32(gPrivateResourceCount);
  // The count comes from the table and must be checked against the node's length before the loop
  // reads anything. In a node of 28 bytes the array starts at 20, so 2 resources fit, while 3
  // would need 12 bytes and are refused.
  if (!ArrayFits(Offset, Count, PRIVATE_RESOURCE_LENGTH, Length)) {
    CountError();
    ViewPrint("ERROR: Invalid Number of Private Resources. PrivateResourceCount = %d. RemainingBufferLength = %d. "
              "Parsing of this structure aborted.\n",
              Count, Length - Offset);
    return;
  }
  for (UINT32 Index = 0; Index < Count; ++Index) {
    PrintIndexedLabel(4, u"Private resources [%d]", Index);
    // Each resource is a 4-byte value, shown as stored; the structure it refers to is not looked
    // up.
    ViewPrint("0x%x\n", ReadU32(Node + Offset + Index * PRIVATE_RESOURCE_LENGTH));
  }
}

void ParseTopologyStructure(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32 Offset) {
  // Printed before the type is examined, so even removed and unknown structures show where they
  // are. Other structures refer to one another by such offsets, which lets a reader match Parent
  // and Next Level of Cache values.
  PrintStructureOffset(u"* Structure Offset *", Offset);
  switch (Type) {
    case PROCESSOR_NODE_TYPE:
      ParseProcessorNode(Structure, Length);
      return;
    case CACHE_TYPE:
      (void)ParseFields(TRUE, 2, "Cache Type Structure", Structure, Length, CACHE_FIELDS);
      return;
    // Reported separately from unknown types, and its contents are not parsed.
    case REMOVED_ID_TYPE:
      CountError();
      ViewPrint("ERROR: PPTT Type 2 - Processor ID has been removed and must not beused.\n");
      return;
    default:
      CountError();
      ViewPrint("ERROR: Unknown processor topology structure: Type = %d, Length = %d\n", Type, Length);
      return;
  }
}

constexpr STRUCTURE_LIST TOPOLOGY_STRUCTURES = {
    0, 1, 1, 1,
    "ERROR: Insufficient remaining table buffer length to read the processor topology structure header. Length = "
    "%d.\n",
    "ERROR: Invalid processor topology structure length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiPptt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision) {
  if (!Trace) return;
  // Must be set before the walk, because the cache validators that run during it choose their
  // rules by revision.
  gRevision = Revision;
  // The table has only the standard header ahead of its structures, so the returned offset is that
  // of the first topology structure.
  const UINT32 Offset = ParseFields(TRUE, 0, "PPTT", Table, Length, PPTT_FIELDS);
  WalkStructures(TOPOLOGY_STRUCTURES, Table, Length, Offset, ~0ULL, ParseTopologyStructure);
}
