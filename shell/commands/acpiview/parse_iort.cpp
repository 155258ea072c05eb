// IORT: the I/O topology: ITS groups, named components, PCI root complexes,
// SMMUs, PMCGs and reserved memory ranges, linked by ID mappings.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// Prints an IORT table node by node, with the ID mappings, interrupts and memory ranges that the
// nodes refer to. ParseAcpiIort turns away unsupported revisions, reads the node count and array
// offset, and has WalkStructures call ParseIortNode for the nodes. The type picks a node parser,
// which runs ParseFields first and then follows the count and offset fields it captured in the
// file's globals. These captures belong to the current node, so arrays must be printed before
// another node is parsed. Arrays given by offset go through ParseRecordArray, which checks that
// they fit in the node.
enum IORT_NODE_TYPE : UINT32 {
  ITS_GROUP = 0,
  NAMED_COMPONENT = 1,
  ROOT_COMPLEX = 2,
  SMMU_V1_V2 = 3,
  SMMU_V3 = 4,
  PMCG = 5,
  RMR = 6,
};

// Revisions 1 to 4 are issues E to E.c of the IORT layout, whose node
// formats were revised again from E.d on; E.c was withdrawn.
constexpr UINT32 FIRST_UNSUPPORTED_REVISION = 1;
// The range is inclusive: revision 0 and those from 5 up are parsed, while 1 to 4 are refused
// before any field is read.
constexpr UINT32 LAST_UNSUPPORTED_REVISION = 4;
constexpr UINT32 WITHDRAWN_REVISION = 4;
constexpr UINT32 WITHDRAWN_RMR_NODE_REVISION = 2;
// A record size is both the step between records and the length given to ParseFields, so it must
// equal the extent of its field table: 20 bytes for mappings and memory ranges, 8 for interrupts.
constexpr UINT32 ID_MAPPING_LENGTH = 20;
constexpr UINT32 RMR_DESCRIPTOR_LENGTH = 20;
constexpr UINT32 SMMU_INTERRUPT_LENGTH = 8;
constexpr UINT32 ITS_IDENTIFIER_LENGTH = 4;
constexpr UINT64 RMR_ALIGNMENT = 0x10000;

// These two come from the table header. ParseAcpiIort reads their values when it starts the walk.
constinit const UINT8* gNodeCount = nullptr;
constinit const UINT8* gNodeOffset = nullptr;
// From here on the pointers are set while a node is parsed, and they point into the table buffer.
// Several node types share them, so their meaning depends on the node parsed last.
constinit const UINT8* gNodeRevision = nullptr;
constinit const UINT8* gIdMappingCount = nullptr;
constinit const UINT8* gIdArrayOffset = nullptr;
constinit const UINT8* gItsCount = nullptr;
constinit const UINT8* gContextInterruptCount = nullptr;
constinit const UINT8* gContextInterruptOffset = nullptr;
constinit const UINT8* gPmuInterruptCount = nullptr;
constinit const UINT8* gPmuInterruptOffset = nullptr;
constinit const UINT8* gRmrDescriptorCount = nullptr;
constinit const UINT8* gRmrDescriptorOffset = nullptr;

// An ITS group is where ID mappings lead, so it has none of its own. The error is counted, but the
// node's ITS identifiers are still printed.
void ValidateItsIdMappingCount(const UINT8* Field, const VOID*) {
  if (ReadU32(Field) == 0) return;
  CountError();
  ViewPrint("\nERROR: IORT ID Mapping count must be zero.");
}

void ValidateItsIdArrayOffset(const UINT8* Field, const VOID*) {
  if (ReadU32(Field) == 0) return;
  CountError();
  ViewPrint("\nERROR: IORT ID Mapping offset must be zero.");
}

// A PMCG maps at most its own overflow interrupt's device ID.
void ValidatePmcgIdMappingCount(const UINT8* Field, const VOID*) {
  if (ReadU32(Field) <= 1) return;
  CountError();
  ViewPrint("\nERROR: IORT ID Mapping count must not be greater than 1.");
}

// A zero count is reported here alone, because ParseRecordArray takes it as an empty array and
// returns without a message.
void ValidateRmrDescriptorCount(const UINT8* Field, const VOID*) {
  if (ReadU32(Field) >= 1) return;
  CountError();
  ViewPrint("\nERROR: Memory Range Descriptor count must be >=1.");
}

// SMMUs map memory in 64 KiB granules at least.
void ValidatePhysicalRange(const UINT8* Field, const VOID*) {
  const UINT64 Value = ReadU64(Field);
  // Zero needs its own test because it also divides evenly. 0x80010000 passes, while 0x80011000
  // leaves a remainder of 0x1000 and is reported. Base and length of a range are held to the same
  // rule.
  if (Value != 0 && Value % RMR_ALIGNMENT == 0) return;
  CountError();
  ViewPrint("\nERROR: Physical Range must be 64K aligned and cannot be zero.");
}

// The nodes are found through the offset stored at byte 40, not by assuming that they follow these
// 48 bytes.
constexpr ACPI_FIELD_DESCRIPTOR IORT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Number of IORT Nodes", 4, 36, "%u", nullptr, &gNodeCount, nullptr, nullptr},
    {"Offset to Array of IORT Nodes", 4, 40, "0x%x", nullptr, &gNodeOffset, nullptr, nullptr},
    {"Reserved", 4, 44, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The common 16 bytes of a node. The two validators are parameters because the limits on ID
// mappings differ by node type; nullptr means no check. Length is a 2-byte field at the odd offset
// 1.
#define IORT_NODE_HEADER(CountValidator, OffsetValidator)                                              \
  {"Type", 1, 0, "%d", nullptr, nullptr, nullptr, nullptr},                                          \
      {"Length", 2, 1, "%d", nullptr, nullptr, nullptr, nullptr},                                    \
      {"Revision", 1, 3, "%d", nullptr, &gNodeRevision, nullptr, nullptr},                           \
      {"Identifier", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},                              \
      {"Number of ID mappings", 4, 8, "%u", nullptr, &gIdMappingCount, CountValidator, nullptr},     \
      {"Reference to ID Array", 4, 12, "0x%x", nullptr, &gIdArrayOffset, OffsetValidator, nullptr}

// An 8-byte block that sits at byte 20 in named components and at byte 16 in root complexes. The
// parentheses keep the sums right if an expression is passed as the offset.
#define MEMORY_ACCESS_PROPERTIES(Offset)                                                          \
  {"Cache Coherent", 4, Offset, "%u", nullptr, nullptr, nullptr, nullptr},                      \
      {"Allocation Hints", 1, (Offset) + 4, "%d", nullptr, nullptr, nullptr, nullptr},            \
      {"Reserved", 2, (Offset) + 5, "0x%x", nullptr, nullptr, nullptr, nullptr},                  \
      {"Memory Access Flags", 1, (Offset) + 7, "0x%x", nullptr, nullptr, nullptr, nullptr}

// The header without validators, used for the silent first pass in FixedPartLength. With
// validators, a bad value would be reported in both passes.
constexpr ACPI_FIELD_DESCRIPTOR NODE_HEADER_FIELDS[] = {IORT_NODE_HEADER(nullptr, nullptr)};

// The ITS identifiers follow directly at byte 20. The node has no offset field for them.
constexpr ACPI_FIELD_DESCRIPTOR ITS_GROUP_FIELDS[] = {
    IORT_NODE_HEADER(ValidateItsIdMappingCount, ValidateItsIdArrayOffset),
    {"Number of ITSs", 4, 16, "%u", nullptr, &gItsCount, nullptr, nullptr},
};

// The fixed fields end at byte 29, where the device object name starts. ParseNamedComponent relies
// on this and takes the returned offset as the start of the name.
constexpr ACPI_FIELD_DESCRIPTOR NAMED_COMPONENT_FIELDS[] = {
    IORT_NODE_HEADER(nullptr, nullptr),
    {"Node Flags", 4, 16, "%u", nullptr, nullptr, nullptr, nullptr},
    MEMORY_ACCESS_PROPERTIES(20),
    {"Device memory address size limit", 1, 28, "%d", nullptr, nullptr, nullptr, nullptr},
};

// PASID capabilities is a 2-byte field at the odd offset 33. Nodes whose ID array starts before
// byte 40 lack some of the last fields, which FixedPartLength keeps from being misread.
constexpr ACPI_FIELD_DESCRIPTOR ROOT_COMPLEX_FIELDS[] = {
    IORT_NODE_HEADER(nullptr, nullptr),
    MEMORY_ACCESS_PROPERTIES(16),
    {"ATS Attribute", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Segment number", 4, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Memory access size limit", 1, 32, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PASID capabilities", 2, 33, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 35, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The PMU array reference is the last captured field, so ParseSmmuV1V2 can test that one pointer
// to know that all four interrupt captures are there. The global interrupt array reference is only
// printed, not followed.
constexpr ACPI_FIELD_DESCRIPTOR SMMU_V1_V2_FIELDS[] = {
    IORT_NODE_HEADER(nullptr, nullptr),
    {"Base Address", 8, 16, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Span", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Model", 4, 32, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reference to Global Interrupt Array", 4, 40, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of context interrupts", 4, 44, "%u", nullptr, &gContextInterruptCount, nullptr, nullptr},
    {"Reference to Context Interrupt Array", 4, 48, "0x%x", nullptr, &gContextInterruptOffset, nullptr, nullptr},
    {"Number of PMU Interrupts", 4, 52, "%u", nullptr, &gPmuInterruptCount, nullptr, nullptr},
    {"Reference to PMU Interrupt Array", 4, 56, "0x%x", nullptr, &gPmuInterruptOffset, nullptr, nullptr},
    {"SMMU_NSgIrpt", 4, 60, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SMMU_NSgIrpt Flags", 4, 64, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SMMU_NSgCfgIrpt", 4, 68, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SMMU_NSgCfgIrpt Flags", 4, 72, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR SMMU_V3_FIELDS[] = {
    IORT_NODE_HEADER(nullptr, nullptr),
    {"Base Address", 8, 16, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"VATOS Address", 8, 32, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Model", 4, 40, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Event", 4, 44, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PRI", 4, 48, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GERR", 4, 52, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Sync", 4, 56, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Proximity domain", 4, 60, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Device ID mapping index", 4, 64, "%u", nullptr, nullptr, nullptr, nullptr},
};

// Page 1 Base Address takes bytes 32 to 39. In a node without it, the ID array may start at byte
// 32 instead.
constexpr ACPI_FIELD_DESCRIPTOR PMCG_FIELDS[] = {
    IORT_NODE_HEADER(ValidatePmcgIdMappingCount, nullptr),
    {"Page 0 Base Address", 8, 16, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Overflow interrupt GSIV", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Node reference", 4, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Page 1 Base Address", 8, 32, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR RMR_FIELDS[] = {
    IORT_NODE_HEADER(nullptr, nullptr),
    {"Flags", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Memory Range Desc count", 4, 20, "%u", nullptr, &gRmrDescriptorCount, ValidateRmrDescriptorCount, nullptr},
    {"Memory Range Desc Ref", 4, 24, "0x%x", nullptr, &gRmrDescriptorOffset, nullptr, nullptr},
};

// Offsets in this table and the next two count from the start of a record, not of the node. None
// of them captures a field, so the node's captures survive while its records are printed.
constexpr ACPI_FIELD_DESCRIPTOR ID_MAPPING_FIELDS[] = {
    {"Input base", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of IDs", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Output base", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Output reference", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR SMMU_INTERRUPT_FIELDS[] = {
    {"Interrupt GSIV", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR RMR_DESCRIPTOR_FIELDS[] = {
    {"Physical Range offset", 8, 0, "0x%lx", nullptr, nullptr, ValidatePhysicalRange, nullptr},
    {"Physical Range length", 8, 8, "0x%lx", nullptr, nullptr, ValidatePhysicalRange, nullptr},
    {"Reserved", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The fixed fields of a node end where its ID array begins: later layouts
// grew some nodes, and an older node's ID mappings must not be read as the
// newer fields.
UINT32 FixedPartLength(const UINT8* Node, UINT32 Length) {
  (void)ParseFields(FALSE, 0, nullptr, Node, Length, NODE_HEADER_FIELDS);
  // Take a PMCG node of 52 bytes with one mapping at offset 32. The result is 32, so the mapping's
  // first bytes are not shown as Page 1 Base Address.
  const UINT32 IdArray = CapturedU32(gIdArrayOffset);
  // The whole length is used when there are no mappings or the array offset is zero or outside the
  // node. A bad offset is then left to the bounds check in ParseRecordArray.
  return CapturedU32(gIdMappingCount) != 0 && IdArray != 0 && IdArray < Length ? IdArray : Length;
}

// Count records of Size bytes from Offset inside the node, each parsed with
// Fields under a numbered title; an array that does not fit is not read.
void ParseRecordArray(const UINT8* Node, UINT32 Length, UINT64 Offset, UINT64 Count, UINT32 Size,
                      const CHAR8* Title, const ACPI_FIELD_DESCRIPTOR* Fields, UINT32 FieldCount) {
  // With no entries the offset means nothing, so it is not checked and no error is counted.
  if (Count == 0) return;
  // Offset and count both come from the table, so the whole array is checked once before the first
  // record is touched.
  if (!ArrayFits(Offset, Count, Size, Length)) {
    CountError();
    ViewPrint("ERROR: Invalid %a array: %ld entries of %d bytes at offset %ld do not fit in the node. Length = %d.\n",
              Title, Count, Size, Offset, Length);
    return;
  }
  for (UINT64 Index = 0; Index < Count; ++Index) {
    // Holds the numbered title of one record. It is filled anew on each pass and lives only until
    // that record is printed.
    CHAR8 Name[48];
    (void)ParseFields(TRUE, 4, IndexedTitle(Name, sizeof(Name), Title, static_cast<UINT32>(Index)),
                      Node + Offset + Index * Size, Size, Fields, FieldCount);
  }
}

// COUNT is deduced from the field table, so a caller cannot pass a wrong number of fields. The
// untemplated ParseRecordArray does the work, and this wrapper only reads the captured offset and
// count.
template <UINT32 COUNT>
void ParseRecords(const UINT8* Node, UINT32 Length, const UINT8* OffsetField, const UINT8* CountField, UINT32 Size,
                  const CHAR8* Title, const ACPI_FIELD_DESCRIPTOR (&Fields)[COUNT]) {
  ParseRecordArray(Node, Length, CapturedU32(OffsetField), CapturedU32(CountField), Size, Title, Fields, COUNT);
}

// Call this only after the same node's header has been parsed, as it uses the offset and count
// captured there.
void ParseIdMappings(const UINT8* Node, UINT32 Length) {
  ParseRecords(Node, Length, gIdArrayOffset, gIdMappingCount, ID_MAPPING_LENGTH, "ID Mapping", ID_MAPPING_FIELDS);
}

void ParseItsGroup(const UINT8* Node, UINT32 Length) {
  // The full length is passed, not FixedPartLength, since an ITS group should have no ID array to
  // stop at.
  const UINT32 Offset = ParseFields(TRUE, 2, "ITS Node", Node, Length, ITS_GROUP_FIELDS);
  if (gItsCount == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient ITS group length. Length = %d.\n", Length);
    return;
  }
  const UINT32 Count = ReadU32(gItsCount);
  // Two identifiers behind the 20-byte fixed part need a node of at least 28 bytes.
  if (!ArrayFits(Offset, Count, ITS_IDENTIFIER_LENGTH, Length)) {
    CountError();
    ViewPrint("ERROR: Insufficient ITS group length. Length = %d.\n", Length);
    return;
  }
  for (UINT32 Index = 0; Index < Count; ++Index) {
    PrintIndexedLabel(4, u"GIC ITS Identifier Array [%d]", Index);
    ViewPrint("%d\n", ReadU32(Node + Offset + Index * ITS_IDENTIFIER_LENGTH));
  }
}

void ParseNamedComponent(const UINT8* Node, UINT32 Length) {
  // The silent header pass has to come first, as its result bounds both the fields and the name.
  const UINT32 Fixed = FixedPartLength(Node, Length);
  const UINT32 Offset = ParseFields(TRUE, 2, "Named Component Node", Node, Fixed, NAMED_COMPONENT_FIELDS);
  // The name runs to its terminator, within the node's fixed part.
  PrintFieldLabel(4, "Device Object Name");
  // The bound matters when the terminator is missing: the loop then stops at the ID array or the
  // end of the node. If the fields already reach that point, the name is printed empty.
  for (UINT32 Index = Offset; Index < Fixed && Node[Index] != 0; ++Index)
    ViewPrint("%c", static_cast<UINT32>(Node[Index]));
  ViewPrint("\n");
  ParseIdMappings(Node, Length);
}

void ParseSmmuV1V2(const UINT8* Node, UINT32 Length) {
  (void)ParseFields(TRUE, 2, "SMMUv1 or SMMUv2 Node", Node, FixedPartLength(Node, Length), SMMU_V1_V2_FIELDS);
  // A node cut off before the PMU array reference is reported once and left, and its ID mappings
  // are not printed either.
  if (gPmuInterruptOffset == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient SMMUv1/2 node length. Length = %d\n", Length);
    return;
  }
  // The two interrupt arrays have the same 8-byte record format, so they share a field table and
  // differ only in title and captures.
  ParseRecords(Node, Length, gContextInterruptOffset, gContextInterruptCount, SMMU_INTERRUPT_LENGTH,
               "Context Interrupts Array", SMMU_INTERRUPT_FIELDS);
  ParseRecords(Node, Length, gPmuInterruptOffset, gPmuInterruptCount, SMMU_INTERRUPT_LENGTH, "PMU Interrupts Array",
               SMMU_INTERRUPT_FIELDS);
  ParseIdMappings(Node, Length);
}

void ParseRmr(const UINT8* Node, UINT32 Length) {
  (void)ParseFields(TRUE, 2, "RMR Node", Node, FixedPartLength(Node, Length), RMR_FIELDS);
  // The withdrawn node revision is counted as an error, but its ranges and mappings are still
  // printed for inspection.
  if (CapturedU8(gNodeRevision) == WITHDRAWN_RMR_NODE_REVISION) {
    CountError();
    ViewPrint("ERROR: RMR node Rev 2 (defined in IORT Rev E.c) must not be used. IORT tabe Revision E.c is "
              "deprecated and must not be used.\n");
  }
  ParseRecords(Node, Length, gRmrDescriptorOffset, gRmrDescriptorCount, RMR_DESCRIPTOR_LENGTH, "Mem range Descriptor",
               RMR_DESCRIPTOR_FIELDS);
  ParseIdMappings(Node, Length);
}

// Serves node types that have nothing but ID mappings behind their fixed fields: root complexes,
// SMMUv3 and PMCG. A type with a further array needs its own parser.
template <UINT32 COUNT>
void ParseSimpleNode(const UINT8* Node, UINT32 Length, const CHAR8* Title, const ACPI_FIELD_DESCRIPTOR (&Fields)[COUNT]) {
  (void)ParseFields(TRUE, 2, Title, Node, FixedPartLength(Node, Length), Fields);
  ParseIdMappings(Node, Length);
}

void ParseIortNode(UINT32 Type, const UINT8* Node, UINT32 Length, UINT32 Offset) {
  // The offset is printed ahead of the node because ID mappings name their target by its offset in
  // the table. A reader can match an "Output reference" to this line.
  PrintStructureOffset(u"* Node Offset *", Offset);
  switch (Type) {
    case ITS_GROUP:
      ParseItsGroup(Node, Length);
      return;
    case NAMED_COMPONENT:
      ParseNamedComponent(Node, Length);
      return;
    case ROOT_COMPLEX:
      ParseSimpleNode(Node, Length, "Root Complex Node", ROOT_COMPLEX_FIELDS);
      return;
    case SMMU_V1_V2:
      ParseSmmuV1V2(Node, Length);
      return;
    case SMMU_V3:
      ParseSimpleNode(Node, Length, "SMMUV3 Node", SMMU_V3_FIELDS);
      return;
    case PMCG:
      ParseSimpleNode(Node, Length, "PMCG Node", PMCG_FIELDS);
      return;
    case RMR:
      ParseRmr(Node, Length);
      return;
    // The length is not needed to report an unknown type, and nothing beyond its offset and type
    // number is printed.
    default:
      CountError();
      ViewPrint("ERROR: Unsupported IORT Node type = %d\n", Type);
      return;
  }
}

// The numbers match IORT_NODE_HEADER: a 1-byte Type at 0 and a 2-byte Length at 1.
constexpr STRUCTURE_LIST IORT_NODES = {
    0, 1, 1, 2,
    "ERROR: Insufficient remaining table buffer length to read the IORT node header. Length = %d.\n",
    "ERROR: Invalid IORT Node length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiIort(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision) {
  if (!Trace) return;
  // This comes before the fields are parsed because the node layouts of these revisions differ
  // from the tables above. Revision 3 adds one error; revision 4 adds two, one for being
  // unsupported and one for being withdrawn.
  if (Revision >= FIRST_UNSUPPORTED_REVISION && Revision <= LAST_UNSUPPORTED_REVISION) {
    CountError();
    ViewPrint("ERROR: Parsing not supported for IORT tabe Revision E, E.<a,b,c>.\n");
    if (Revision == WITHDRAWN_REVISION) {
      CountError();
      ViewPrint("ERROR: IORT tabe Revision E.c is deprecated and must not be used.\n");
    }
    return;
  }
  (void)ParseFields(TRUE, 0, "IORT", Table, Length, IORT_FIELDS);
  // Both values are needed to start the walk, so a table that ends before either one is reported
  // and left after its header fields.
  if (gNodeCount == nullptr || gNodeOffset == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient table length. AcpiTableLength = %d.\n", Length);
    return;
  }
  // Unlike HMAT and MADT, this table states how many nodes it has, so the walk gets a real count
  // as well as the table length.
  WalkStructures(IORT_NODES, Table, Length, ReadU32(gNodeOffset), ReadU32(gNodeCount), ParseIortNode);
}
