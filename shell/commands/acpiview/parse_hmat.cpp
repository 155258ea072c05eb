// HMAT: memory attributes: which initiators reach which memory, the
// latency and bandwidth between them, and the memory-side caches.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"
#include "shell/lib/formatter.h"

namespace {

// Prints an HMAT table field by field, then the arrays that trail its structures, counting errors
// along the way. ParseAcpiHmat parses the table header and hands the rest to WalkStructures, which
// calls ParseHmatStructure with each structure it finds. Field tables drive ParseFields, which
// stores pointers to selected fields in the file's globals. The latency and cache parsers read
// counts through those pointers, so they must run ParseFields on a structure before they use them.
// Both check their counts against the structure length before they read the arrays behind the
// fixed fields.
constexpr UINT32 PROXIMITY_DOMAIN_TYPE = 0;
constexpr UINT32 LATENCY_BANDWIDTH_TYPE = 1;
constexpr UINT32 MEMORY_SIDE_CACHE_TYPE = 2;
// These sizes serve as strides and must match the reads: domains are read with ReadU32, matrix
// entries and SMBIOS handles with ReadU16.
constexpr UINT32 DOMAIN_LENGTH = 4;
constexpr UINT32 ENTRY_LENGTH = 2;
constexpr UINT32 SMBIOS_HANDLE_LENGTH = 2;
constexpr UINT32 MAX_MEMORY_HIERARCHY = 3;
// Wider matrices print one entry a line instead of a grid.
constexpr UINT32 MAX_GRID_TARGETS = 10;

// These point into the table being viewed and describe only the structure parsed last.
// LATENCY_BANDWIDTH_FIELDS fills the first four, MEMORY_SIDE_CACHE_FIELDS the last.
constinit const UINT8* gFlags = nullptr;
constinit const UINT8* gDataType = nullptr;
constinit const UINT8* gInitiatorCount = nullptr;
constinit const UINT8* gTargetCount = nullptr;
constinit const UINT8* gSmbiosHandleCount = nullptr;

// Each 4-bit part of the cache attributes has a few defined values.
void ValidateCacheAttributes(const UINT8* Field, const VOID*) {
  // One 4-bit part: how far to shift it down, the largest value accepted, and the message that
  // receives the bad value.
  struct PART {
    UINT32 Shift;
    UINT32 Maximum;
    const CHAR16* Message;
  };
  // Bits 31:16 have no row because they hold the cache line size, which is a plain number rather
  // than a code.
  static constexpr PART PARTS[] = {
      {0, 3, u"\nERROR: Attributes bits [3:0] have invalid value: 0x%x"},
      {4, 3, u"\nERROR: Attributes bits [7:4] have invalid value: 0x%x"},
      {8, 2, u"\nERROR: Attributes bits [11:8] have invalid value: 0x%x"},
      {12, 2, u"\nERROR: Attributes bits [15:12] have invalid value: 0x%x"},
  };
  const UINT32 Attributes = ReadU32(Field);
  for (const PART& Part : PARTS) {
    // For attributes 0x00401321 the parts are 1, 2, 3 and 1 from the low end. The third exceeds
    // its maximum of 2, so bits [11:8] are reported with 0x3.
    const UINT32 Value = (Attributes >> Part.Shift) & 0xF;
    if (Value <= Part.Maximum) continue;
    // Each bad part counts as its own error, so one attribute word can add up to four.
    CountError();
    ViewPrint(Part.Message, Value);
  }
}

// Lengths and offsets here are in bits, unlike the byte-based tables given to ParseFields. In
// 0x00401121 the top 16 bits give a line size of 0x40, printed as 64.
constexpr ACPI_FIELD_DESCRIPTOR CACHE_ATTRIBUTE_BITS[] = {
    {"Total Cache Levels", 4, 0, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Cache Level", 4, 4, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Cache Associativity", 4, 8, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Write Policy", 4, 12, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Cache Line Size", 16, 16, "%d", nullptr, nullptr, nullptr, nullptr},
};

// Prints the raw word with the field's own format first, then its parts, so a reader can check the
// breakdown against the stored value.
void DumpCacheAttributes(const CHAR8* Format, const UINT8* Field) {
  ViewPrint(Format, ReadU32(Field));
  ParseBitFields(ReadU32(Field), CACHE_ATTRIBUTE_BITS);
}

// The reserved field follows the 36-byte ACPI header and ends at byte 40. ParseAcpiHmat starts the
// structure walk at the offset ParseFields returns for this table.
constexpr ACPI_FIELD_DESCRIPTOR HMAT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Reserved", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The three structure layouts share these first 8 bytes. The positions of Type and Length must
// agree with the numbers in HMAT_STRUCTURES.
#define HMAT_STRUCTURE_HEADER                                           \
  {"Type", 2, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},         \
      {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr}, \
      {"Length", 4, 4, "%u", nullptr, nullptr, nullptr, nullptr}

constexpr ACPI_FIELD_DESCRIPTOR PROXIMITY_DOMAIN_FIELDS[] = {
    HMAT_STRUCTURE_HEADER,
    {"Flags", 2, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 2, 10, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Proximity Domain for the Attached Initiator", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Proximity Domain for the Memory", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 32, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

// The fixed part ends at byte 32, where the initiator list begins. The target count is the last
// captured field, which is why ParseLatencyBandwidth tests that pointer alone.
constexpr ACPI_FIELD_DESCRIPTOR LATENCY_BANDWIDTH_FIELDS[] = {
    HMAT_STRUCTURE_HEADER,
    {"Flags", 1, 8, "0x%x", nullptr, &gFlags, nullptr, nullptr},
    {"Data type", 1, 9, "0x%x", nullptr, &gDataType, nullptr, nullptr},
    {"Minimum Transfer Size", 1, 10, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 11, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of Initiator Proximity Domains (s)", 4, 12, "%u", nullptr, &gInitiatorCount, nullptr, nullptr},
    {"Number of Target Proximity Domains (t)", 4, 16, "%u", nullptr, &gTargetCount, nullptr, nullptr},
    {"Reserved", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Entry Base Unit", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

// The handle count sits in the last two bytes of the 32-byte fixed part, and the handles follow
// directly.
constexpr ACPI_FIELD_DESCRIPTOR MEMORY_SIDE_CACHE_FIELDS[] = {
    HMAT_STRUCTURE_HEADER,
    {"Proximity Domain for the Memory", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Memory Side Cache Size", 8, 16, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Cache Attributes", 4, 24, "0x%x", DumpCacheAttributes, nullptr, ValidateCacheAttributes, nullptr},
    {"Reserved", 2, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of SMBIOS handles (n)", 2, 30, "%d", nullptr, &gSmbiosHandleCount, nullptr, nullptr},
};

// By data type; the second set for memory hierarchies 1-3, the cache levels.
constexpr const CHAR16* MATRIX_TITLES[][6] = {
    {u"Access Latency", u"Read Latency", u"Write Latency", u"Access Bandwidth", u"Read Bandwidth",
     u"Write Bandwidth"},
    {u"Access Hit Latency", u"Read Hit Latency", u"Write Hit Latency", u"Access Hit Bandwidth", u"Read Hit Bandwidth",
     u"Write Hit Bandwidth"},
};
// Taken from the row width, so the data type check follows the titles if a column is added. It is
// 6 now.
constexpr UINT32 DATA_TYPE_COUNT = sizeof(MATRIX_TITLES[0]) / sizeof(MATRIX_TITLES[0][0]);

void PrintDomainList(const UINT8* List, UINT32 Count, const CHAR16* LabelFormat) {
  for (UINT32 Index = 0; Index < Count; ++Index) {
    PrintIndexedLabel(4, LabelFormat, Index);
    ViewPrint("0x%x\n", ReadU32(List + Index * DOMAIN_LENGTH));
  }
}

// The matrix is stored by rows, one row per initiator. With 3 targets, entry [1][2] is number 1 *
// 3 + 2 = 5, at byte 10. Values are printed as stored, not multiplied by the Entry Base Unit.
void PrintEntries(const UINT8* Entries, UINT32 Initiators, UINT32 Targets, const CHAR16* Title) {
  // A grid line takes 10 columns for the row label and 6 for each target, so 10 targets make 70
  // columns. More would soon overrun an 80-column screen.
  if (Targets > MAX_GRID_TARGETS) {
    for (UINT32 Initiator = 0; Initiator < Initiators; ++Initiator) {
      for (UINT32 Target = 0; Target < Targets; ++Target) {
        // The longest title has 20 characters. With two indexes of up to ten digits and the
        // brackets the label still fits in 64.
        CHAR16 Label[64];
        (void)FormatText(Label, sizeof(Label), u"%s [%d][%d]", Title, Initiator, Target);
        PrintFieldLabel(4, Label);
        ViewPrint("%d\n", static_cast<UINT32>(ReadU16(Entries + (Initiator * Targets + Target) * ENTRY_LENGTH)));
      }
    }
    return;
  }
  PrintFieldLabel(2, Title);
  ViewPrint("\n      Target    : X-axis (Horizontal)");
  ViewPrint("\n      Initiator : Y-axis (Vertical)");
  ViewPrint("\n         |");
  // Each heading is 6 characters wide, like the dashes below and the cells in the rows. Change the
  // three together or the columns drift apart.
  for (UINT32 Target = 0; Target < Targets; ++Target) ViewPrint("    %2d", Target);
  ViewPrint("\n      ---+");
  for (UINT32 Target = 0; Target < Targets; ++Target) ViewPrint("------");
  ViewPrint("\n");
  for (UINT32 Initiator = 0; Initiator < Initiators; ++Initiator) {
    ViewPrint("      %2d |", Initiator);
    for (UINT32 Target = 0; Target < Targets; ++Target)
      ViewPrint(" %5d", static_cast<UINT32>(ReadU16(Entries + (Initiator * Targets + Target) * ENTRY_LENGTH)));
    ViewPrint("\n");
  }
}

void ParseLatencyBandwidth(const UINT8* Structure, UINT32 Length) {
  const UINT32 Offset = ParseFields(TRUE, 2, "System Locality Latency and Bandwidth Information Structure", Structure,
                                    Length, LATENCY_BANDWIDTH_FIELDS);
  // A structure too short to hold the target count gives no matrix size, so nothing after the
  // fixed fields is read.
  if (gTargetCount == nullptr) return;
  const UINT64 Initiators = ReadU32(gInitiatorCount);
  const UINT64 Targets = ReadU32(gTargetCount);
  // Counts from the table: the matrix size is computed in 64 bits, where
  // their products cannot wrap.
  const UINT64 Required = Offset + DOMAIN_LENGTH * (Initiators + Targets) + ENTRY_LENGTH * Initiators * Targets;
  if (Required > Length) {
    CountError();
    ViewPrint("ERROR: Insufficient System Locality Latency and BandwidthInformation Structure length. TableLength = "
              "%d. RequiredTableLength = %ld.\n",
              Length, Required);
    return;
  }
  // Only the low four bits of the flags select the memory hierarchy; the others show up just in
  // the raw flags value.
  const UINT32 Hierarchy = ReadU8(gFlags) & 0xF;
  const UINT32 DataType = ReadU8(gDataType);
  // The two lists and the matrix lie back to back. With 2 initiators and 3 targets after a 32-byte
  // fixed part, the target list starts at 40, the matrix at 52, and the matrix ends at 64.
  const UINT8* InitiatorList = Structure + Offset;
  const UINT8* TargetList = InitiatorList + Initiators * DOMAIN_LENGTH;
  // The domain lists are printed before the hierarchy and data type are checked, since they stay
  // readable when the matrix cannot be given a title.
  PrintDomainList(InitiatorList, static_cast<UINT32>(Initiators), u"Initiator Proximity Dom [%d]");
  PrintDomainList(TargetList, static_cast<UINT32>(Targets), u"Target Proximity Dom [%d]");
  // Without this test, values 4 to 15 would be shown under the cache titles, because the choice
  // below only separates zero from nonzero.
  if (Hierarchy > MAX_MEMORY_HIERARCHY) {
    CountError();
    ViewPrint("Error: Invalid Memory Hierarchy. MemoryHierarchy = %d.\n", Hierarchy);
    return;
  }
  // The data type indexes a row of MATRIX_TITLES, so a value of 6 or more would read past its end.
  if (DataType >= DATA_TYPE_COUNT) {
    CountError();
    ViewPrint("Error: Unkown Data Type. DataType = 0x%x.\n", DataType);
    return;
  }
  // Hierarchy 2 with data type 4, for example, takes the second row and prints "Read Hit
  // Bandwidth".
  PrintEntries(TargetList + Targets * DOMAIN_LENGTH, static_cast<UINT32>(Initiators), static_cast<UINT32>(Targets),
               MATRIX_TITLES[Hierarchy == 0 ? 0 : 1][DataType]);
}

void ParseMemorySideCache(const UINT8* Structure, UINT32 Length) {
  const UINT32 Offset =
      ParseFields(TRUE, 2, "Memory Side Cache Information Structure", Structure, Length, MEMORY_SIDE_CACHE_FIELDS);
  if (gSmbiosHandleCount == nullptr) return;
  const UINT32 Count = ReadU16(gSmbiosHandleCount);
  // Three handles after a 32-byte fixed part need a structure of at least 38 bytes. A count that
  // does not fit prints no handles at all, rather than a partial list.
  if (!ArrayFits(Offset, Count, SMBIOS_HANDLE_LENGTH, Length)) {
    CountError();
    ViewPrint("ERROR: Invalid Number of SMBIOS Handles. SMBIOSHandlesCount = %d.RemainingBufferLength = %d.\n", Count,
              Length - Offset);
    return;
  }
  for (UINT32 Index = 0; Index < Count; ++Index) {
    PrintIndexedLabel(4, u"SMBIOS Handles [%d]", Index);
    ViewPrint("0x%x\n", static_cast<UINT32>(ReadU16(Structure + Offset + Index * SMBIOS_HANDLE_LENGTH)));
  }
}

// The unnamed last parameter is the structure's offset, which is not needed here but belongs to
// the callback form shared with the other tables.
void ParseHmatStructure(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32) {
  switch (Type) {
    case PROXIMITY_DOMAIN_TYPE:
      (void)ParseFields(TRUE, 2, "Memory Proximity Domain Attributes Structure", Structure, Length,
                        PROXIMITY_DOMAIN_FIELDS);
      return;
    case LATENCY_BANDWIDTH_TYPE:
      ParseLatencyBandwidth(Structure, Length);
      return;
    case MEMORY_SIDE_CACHE_TYPE:
      ParseMemorySideCache(Structure, Length);
      return;
    default:
      CountError();
      ViewPrint("ERROR: Unknown HMAT structure: Type = %d, Length = %d\n", Type, Length);
      return;
  }
}

// The four numbers match the offset and size of Type (0, 2) and of Length (4, 4) in
// HMAT_STRUCTURE_HEADER.
constexpr STRUCTURE_LIST HMAT_STRUCTURES = {
    0, 2, 4, 4,
    "ERROR: Insufficient remaining table buffer length to read the HMAT structure header. Length = %d.\n",
    "ERROR: Invalid HMAT Structure length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiHmat(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  const UINT32 Offset = ParseFields(TRUE, 0, "HMAT", Table, Length, HMAT_FIELDS);
  // HMAT stores no structure count, so the largest possible one is passed and the table length is
  // what bounds the walk.
  WalkStructures(HMAT_STRUCTURES, Table, Length, Offset, ~0ULL, ParseHmatStructure);
}
