// AEST: the error sources of the Arm error architecture (RAS): processors,
// memory controllers, SMMUs, GICs and vendor nodes, each with its error
// record interface and interrupts.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// The values of a node's type, by which ParseNodeData chooses the layout of the node's data. Any
// other value is reported as an error.
enum AEST_NODE_TYPE : UINT32 {
  PROCESSOR_NODE = 0,
  MEMORY_CONTROLLER_NODE = 1,
  SMMU_NODE = 2,
  VENDOR_NODE = 3,
  GIC_NODE = 4,
};

// The values of the "Resource Type" byte, which tells what follows the fixed part of a processor
// node.
enum PROCESSOR_RESOURCE : UINT32 {
  CACHE_RESOURCE = 0,
  TLB_RESOURCE = 1,
  GENERIC_RESOURCE = 2,
};

// Both the step from one interrupt entry to the next and the length given to each entry's walk; it
// has to equal the sum of the lengths in INTERRUPT_FIELDS.
constexpr UINT32 INTERRUPT_LENGTH = 12;
constexpr UINT32 MAX_GIC_INTERFACE_TYPE = 3;
// Bits 1:0 of a processor node's flags: the node is global or shared.
constexpr UINT32 GLOBAL_OR_SHARED = 0x3;

// These captures point into the table's own bytes and are overwritten by each walk of the rows
// that name them, so they describe the latest node only. A capture is nullptr when its node was
// too short for the field.
constinit const UINT8* gNodeDataOffset = nullptr;
constinit const UINT8* gInterfaceOffset = nullptr;
constinit const UINT8* gInterruptOffset = nullptr;
constinit const UINT8* gInterruptCount = nullptr;
constinit const UINT8* gProcessorId = nullptr;
constinit const UINT8* gResourceType = nullptr;

// Relates two fields: flags 0x1 with processor ID 5 is an error, while flags 0x4 with ID 5 is not,
// as neither of the two low bits is set. The ID comes from gProcessorId, which the same walk
// stored a few rows earlier; an absent ID would count as 0.
void ValidateProcessorFlags(const UINT8* Field, const VOID*) {
  if ((ReadU8(Field) & GLOBAL_OR_SHARED) == 0 || CapturedU32(gProcessorId) == 0) return;
  CountError();
  ViewPrint("\nERROR: 'ACPI Processor ID' field must be set to 0 for global or shared nodes.");
}

// The field is four bytes wide, so the whole 32-bit value is compared: 0 to 3 pass and 4 is
// reported.
void ValidateGicInterfaceType(const UINT8* Field, const VOID*) {
  const UINT32 Type = ReadU32(Field);
  if (Type <= MAX_GIC_INTERFACE_TYPE) return;
  CountError();
  ViewPrint("\nError: Invalid GIC Interface type %d", Type);
}

void ValidateInterfaceType(const UINT8* Field, const VOID*) {
  if (ReadU8(Field) <= 1) return;
  CountError();
  ViewPrint("\nError: Interface type should be 0 or 1");
}

void ValidateInterruptType(const UINT8* Field, const VOID*) {
  if (ReadU8(Field) <= 1) return;
  CountError();
  ViewPrint("\nError: Interrupt type should be 0 or 1");
}

// Bit 0 may have either value; a value above 1 means that at least one of bits 7:1 is set, as in
// 0x02 or 0x03.
void ValidateInterruptFlags(const UINT8* Field, const VOID*) {
  if (ReadU8(Field) <= 1) return;
  CountError();
  ViewPrint("\nError: Reserved Flag bits not set to 0");
}

constexpr ACPI_FIELD_DESCRIPTOR AEST_FIELDS[] = {ACPI_PLAIN_HEADER_FIELDS};

// The rows cover 44 bytes, which is what ParseErrorNode gets as the header size of a complete
// node. The four captured fields place the node's other parts; the interrupt count has to stay the
// last of them, because its presence is taken as proof of the others.
constexpr ACPI_FIELD_DESCRIPTOR NODE_HEADER_FIELDS[] = {
    {"Type", 1, 0, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Length", 2, 1, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Node Data Offset", 4, 4, "%u", nullptr, &gNodeDataOffset, nullptr, nullptr},
    {"Node Interface Offset", 4, 8, "%u", nullptr, &gInterfaceOffset, nullptr, nullptr},
    {"Node Interrupt Array Offset", 4, 12, "%u", nullptr, &gInterruptOffset, nullptr, nullptr},
    {"Node Interrupt Count", 4, 16, "%u", nullptr, &gInterruptCount, nullptr, nullptr},
    {"Timestamp Rate", 8, 20, "%ld", nullptr, nullptr, nullptr, nullptr},
    {"Reserved1", 8, 28, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Error Injection Countdown Rate", 8, 36, "%ld", nullptr, nullptr, nullptr, nullptr},
};

// The ID row has to come before the flags row, since ValidateProcessorFlags reads the ID's
// capture. The fixed part is 16 bytes long, and the resource structure starts right after it.
constexpr ACPI_FIELD_DESCRIPTOR PROCESSOR_FIELDS[] = {
    {"ACPI Processor ID", 4, 0, "0x%x", nullptr, &gProcessorId, nullptr, nullptr},
    {"Resource Type", 1, 4, "%d", nullptr, &gResourceType, nullptr, nullptr},
    {"Reserved", 1, 5, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 1, 6, "0x%x", nullptr, nullptr, ValidateProcessorFlags, nullptr},
    {"Revision", 1, 7, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Processor Affinity Level Indicator", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR CACHE_RESOURCE_FIELDS[] = {
    {"Cache Reference", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 4, "%u", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR TLB_RESOURCE_FIELDS[] = {
    {"TLB Level", 4, 0, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 4, "%u", nullptr, nullptr, nullptr, nullptr},
};

// Shows the first four bytes of the vendor's data; what follows them in the node is not printed.
constexpr ACPI_FIELD_DESCRIPTOR GENERIC_RESOURCE_FIELDS[] = {
    {"Vendor Defined Data", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR MEMORY_CONTROLLER_FIELDS[] = {
    {"Proximity Domain", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR SMMU_FIELDS[] = {
    {"IORT Node Reference", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SubComponent Reference", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Sixteen bytes are more than PrintSizedValue can take, so the last row brings its own printer and
// needs no format.
constexpr ACPI_FIELD_DESCRIPTOR VENDOR_FIELDS[] = {
    {"Hardware ID", 4, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Unique ID", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Vendor Specific Data", 16, 8, nullptr, Dump16Bytes, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR GIC_FIELDS[] = {
    {"GIC Interface Type", 4, 0, "0x%x", nullptr, nullptr, ValidateGicInterfaceType, nullptr},
    {"GIC Interface Reference", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The 3-byte reserved field needs DumpUint24 because PrintSizedValue knows only 1, 2, 4 and 8
// bytes. When the interface part is shorter than the 48 bytes described here, the rows that do not
// fit are silently left out.
constexpr ACPI_FIELD_DESCRIPTOR INTERFACE_FIELDS[] = {
    {"Interface Type", 1, 0, "%d", nullptr, nullptr, ValidateInterfaceType, nullptr},
    {"Reserved", 3, 1, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
    {"Flags", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Base Address", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Start Error Record Index", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Number of Error Records", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Error Records Implemented", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Error Records Support", 8, 32, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Addressing Mode", 8, 40, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR INTERRUPT_FIELDS[] = {
    {"Interrupt Type", 1, 0, "%d", nullptr, nullptr, ValidateInterruptType, nullptr},
    {"Reserved", 2, 1, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Interrupt Flags", 1, 3, "0x%x", nullptr, nullptr, ValidateInterruptFlags, nullptr},
    {"Interrupt GSIV", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ID", 1, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved1", 3, 9, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
};

// Each of the node's three offsets must point past its header and inside it.
BOOLEAN CheckNodeOffset(const CHAR16* What, UINT32 Offset, UINT32 HeaderSize, UINT32 Length) {
  // With a 44-byte header and a node of 140 bytes, 44 to 139 pass, while 43 and 140 are refused.
  // The upper bound also ensures that Length - Offset is at least 1 for the part that starts
  // there. Unlike the field validators, this check does not depend on ChecksEnabled.
  if (Offset >= HeaderSize && Offset < Length) return TRUE;
  CountError();
  ViewPrint("ERROR: Invalid %s Offset: %d.\n       It should be between %d and %d.\n", What, Offset, HeaderSize,
            Length);
  return FALSE;
}

void ParseProcessorNode(const UINT8* Data, UINT32 Length) {
  // Returns 16 when the fixed part is complete, and less when the node's data ends early.
  const UINT32 Offset = ParseFields(TRUE, 2, "Processor", Data, Length, PROCESSOR_FIELDS);
  // The type byte lies at offset 4, so data of fewer than 5 bytes leaves the capture at nullptr
  // and there is no way to choose a resource layout.
  if (gResourceType == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient Processor Error Node length. Length = %d.\n", Length);
    return;
  }
  const UINT8* Resource = Data + Offset;
  // Cannot go below zero, because ParseFields counts only fields that fit in Length. With nothing
  // left, the resource walk prints its title and no fields.
  const UINT32 Left = Length - Offset;
  switch (ReadU8(gResourceType)) {
    case CACHE_RESOURCE:
      (void)ParseFields(TRUE, 2, "Cache Resource", Resource, Left, CACHE_RESOURCE_FIELDS);
      return;
    case TLB_RESOURCE:
      (void)ParseFields(TRUE, 2, "TLB Resource", Resource, Left, TLB_RESOURCE_FIELDS);
      return;
    case GENERIC_RESOURCE:
      (void)ParseFields(TRUE, 2, "Generic Resource", Resource, Left, GENERIC_RESOURCE_FIELDS);
      return;
    default:
      CountError();
      ViewPrint("ERROR: Invalid Processor Resource Type.");
      return;
  }
}

// Length is the size of the data part alone, not of the node, so a layout longer than that part
// loses its last rows instead of running into the interface fields.
void ParseNodeData(UINT32 Type, const UINT8* Data, UINT32 Length) {
  switch (Type) {
    case PROCESSOR_NODE:
      ParseProcessorNode(Data, Length);
      return;
    case MEMORY_CONTROLLER_NODE:
      (void)ParseFields(TRUE, 2, "Memory Controller", Data, Length, MEMORY_CONTROLLER_FIELDS);
      return;
    case SMMU_NODE:
      (void)ParseFields(TRUE, 2, "SMMU", Data, Length, SMMU_FIELDS);
      return;
    case VENDOR_NODE:
      (void)ParseFields(TRUE, 2, "Vendor-defined", Data, Length, VENDOR_FIELDS);
      return;
    case GIC_NODE:
      (void)ParseFields(TRUE, 2, "GIC", Data, Length, GIC_FIELDS);
      return;
    default:
      CountError();
      ViewPrint("ERROR: Invalid Error Node Type.\n");
      return;
  }
}

void ParseInterrupts(const UINT8* Node, UINT32 Length, UINT32 Offset, UINT32 Count) {
  // Offset and Count come from the table itself, so the whole array is checked before any entry is
  // read. Two entries at offset 116 end at 140, so the node has to be at least 140 bytes long.
  if (!ArrayFits(Offset, Count, INTERRUPT_LENGTH, Length)) {
    CountError();
    // The product is widened first because a damaged count can exceed 32 bits once multiplied:
    // 0x20000000 entries of 12 bytes need 0x180000000.
    ViewPrint("ERROR: Node not long enough for Interrupt Array.\n       Length left = %d, Required = %ld, Interrupt "
              "Count = %d\n",
              Length - Offset, static_cast<UINT64>(Count) * INTERRUPT_LENGTH, Count);
    return;
  }
  // Each entry is walked with exactly its own 12 bytes as the limit, so one entry's fields cannot
  // reach into the next.
  for (UINT32 Index = 0; Index < Count; ++Index) {
    CHAR8 Title[32];
    (void)ParseFields(TRUE, 2, IndexedTitle(Title, sizeof(Title), "Node Interrupt", Index),
                      Node + Offset + Index * INTERRUPT_LENGTH, INTERRUPT_LENGTH, INTERRUPT_FIELDS);
  }
}

// Shows one node in two steps: the header walk fills the offset captures, then each part is walked
// within bounds worked out from those offsets. The values are copied out of the captures before
// the parts are parsed.
void ParseErrorNode(UINT32 Type, const UINT8* Node, UINT32 Length, UINT32) {
  const UINT32 HeaderSize = ParseFields(TRUE, 2, "Error Node", Node, Length, NODE_HEADER_FIELDS);
  // Fields go absent from the first that does not fit onward, so a present interrupt count means
  // the three offsets before it are present too. That is why they can be read below without a null
  // test.
  if (gInterruptCount == nullptr) {
    CountError();
    ViewPrint("ERROR: Insufficient length left for Node Structure.\n       Length left = %d.\n", Length);
    return;
  }
  const UINT32 DataOffset = ReadU32(gNodeDataOffset);
  const UINT32 InterfaceOffset = ReadU32(gInterfaceOffset);
  const UINT32 InterruptOffset = ReadU32(gInterruptOffset);
  const UINT32 InterruptCount = ReadU32(gInterruptCount);
  const BOOLEAN DataValid = CheckNodeOffset(u"Node Data", DataOffset, HeaderSize, Length);
  const BOOLEAN InterfaceValid = CheckNodeOffset(u"Node Interface", InterfaceOffset, HeaderSize, Length);
  // A node without interrupts may leave its array offset at the node's end.
  const BOOLEAN InterruptsValid =
      InterruptCount == 0 || CheckNodeOffset(u"Node Interrupt Array", InterruptOffset, HeaderSize, Length);
  // The results are gathered before this test so that one run reports all the bad offsets of a
  // node. One bad offset is enough to skip the whole node body, since the parts are measured
  // against each other.
  if (!DataValid || !InterfaceValid || !InterruptsValid) return;

  // Each part ends where the next one the node places after it begins.
  const UINT32 DataEnd = InterfaceOffset > DataOffset ? InterfaceOffset : Length;
  // For data at 44, interface at 68, two interrupts at 116 and a length of 140, the data gets 24
  // bytes (16 of processor fields and 8 of cache resource), the interface 48 and the interrupts
  // 24.
  ParseNodeData(Type, Node + DataOffset, DataEnd - DataOffset);
  // The interrupt offset marks an end only when there are interrupts; with a count of 0 it was not
  // checked and the interface may run to the node's end.
  const UINT32 InterfaceEnd = InterruptCount != 0 && InterruptOffset > InterfaceOffset ? InterruptOffset : Length;
  (void)ParseFields(TRUE, 2, "Node Interface", Node + InterfaceOffset, InterfaceEnd - InterfaceOffset,
                    INTERFACE_FIELDS);
  ParseInterrupts(Node, Length, InterruptOffset, InterruptCount);
}

constexpr STRUCTURE_LIST ERROR_NODES = {
    0, 1, 1, 2,
    "ERROR: Insufficient length left for Node Structure.\n       Length left = %d.\n",
    "ERROR: Invalid AEST Node length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiAest(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  // Without Trace there is nothing to do: this table hands no addresses on to other parsers, and
  // its validators run only when tracing.
  if (!Trace) return;
  const UINT32 Offset = ParseFields(TRUE, 0, "AEST", Table, Length, AEST_FIELDS);
  // Offset is the size of the table header and so the place of the first node; each node found
  // from there on goes to ParseErrorNode.
  WalkStructures(ERROR_NODES, Table, Length, Offset, ~0ULL, ParseErrorNode);
}
