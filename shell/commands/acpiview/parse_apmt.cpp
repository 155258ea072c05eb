// APMT: the Arm performance monitoring units outside the processors (CoreSight
// PMU architecture), one node each.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"

namespace {

// Prints the APMT: its header, then the fields of each PMU node that follows. ParseAcpiApmt does
// nothing unless tracing is on; otherwise the offset ParseFields returns after the header becomes
// the start of the node walk, and WalkStructures hands the nodes to ParsePmuNode. Nothing is
// captured or kept between calls.
constexpr ACPI_FIELD_DESCRIPTOR APMT_FIELDS[] = {ACPI_PLAIN_HEADER_FIELDS};

constexpr ACPI_FIELD_DESCRIPTOR PMU_NODE_FIELDS[] = {
    {"Length", 2, 0, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Node flags", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Node type", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Identifier", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Node Instance primary", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Node Instance secondary", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Base address 0", 8, 20, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Base address 1", 8, 28, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Overflow interrupt", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved1", 4, 40, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Overflow interrupt flags", 4, 44, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Processor affinity", 4, 48, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Implementation ID", 4, 52, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

void ParsePmuNode(UINT32, const UINT8* Node, UINT32 Length, UINT32) {
  (void)ParseFields(TRUE, 2, "Arm PMU node", Node, Length, PMU_NODE_FIELDS);
}

// The four numbers say where a node keeps its type and length, and must agree with
// PMU_NODE_FIELDS: a 1-byte type at offset 3 and a 2-byte length at offset 0.
constexpr STRUCTURE_LIST PMU_NODES = {
    3, 1, 0, 2,
    "ERROR: Insufficient remaining table buffer length to read the Node structure. Length = %d.\n",
    "ERROR: Invalid Node length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiApmt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  const UINT32 Offset = ParseFields(TRUE, 0, "APMT", Table, Length, APMT_FIELDS);
  // The table has no node count field, so the largest 64-bit value is passed as the count and the
  // table length is what ends the walk.
  WalkStructures(PMU_NODES, Table, Length, Offset, ~0ULL, ParsePmuNode);
}
