// SRAT: which proximity domain each processor, memory range, ITS and generic
// initiator belongs to.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// These two values choose the layout in DumpDeviceHandle, and the larger one is also the limit in
// ValidateDeviceHandleType.
constexpr UINT32 ACPI_DEVICE_HANDLE = 0;
constexpr UINT32 PCI_DEVICE_HANDLE = 1;
constexpr UINT32 GENERIC_INITIATOR_TYPE = 5;
constexpr UINT32 AFFINITY_TYPES = 6;

// Points at the type byte inside the table, not at a copy. The "Device Handle Type" row fills it
// and DumpDeviceHandle reads through it.
constinit const UINT8* gDeviceHandleType = nullptr;
// One running index for each affinity type, used in the titles. The counts outlive a call, so
// ParseAcpiSrat has to clear them.
constinit UINT32 gTypeCounts[AFFINITY_TYPES] = {};

// Kept at 1 so that older OSes, which read it as a table revision, still
// accept the table.
void ValidateReserved(const UINT8* Field, const VOID*) {
  if (ReadU32(Field) == 1) return;
  CountError();
  ViewPrint("\nERROR: Reserved should be 1 for backward compatibility.\n");
}

// The byte is unsigned, so testing the upper limit is enough.
void ValidateDeviceHandleType(const UINT8* Field, const VOID*) {
  const UINT32 Type = ReadU8(Field);
  if (Type <= PCI_DEVICE_HANDLE) return;
  CountError();
  ViewPrint("\nERROR: Invalid Device Handle Type: %d. Must be between 0 and %d.", Type, PCI_DEVICE_HANDLE);
}

// Offsets here count from the start of the handle, not of the structure. The rows cover 8 + 4 + 4
// = 16 bytes, the length DumpDeviceHandle passes.
constexpr ACPI_FIELD_DESCRIPTOR ACPI_HANDLE_FIELDS[] = {
    {"ACPI_HID", 8, 0, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"ACPI_UID", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Sizes and offsets are in bits here, lowest bit first: 0x0311 splits into function 1, device 2
// and bus 3.
constexpr ACPI_FIELD_DESCRIPTOR PCI_BDF_BITS[] = {
    {"PCI Function Number", 3, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Device Number", 5, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Bus Number", 8, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Prints the whole 16-bit number first, then its three parts.
void DumpPciBdf(const CHAR8* Format, const UINT8* Field) {
  ViewPrint(Format, ReadU16(Field));
  ParseBitFields(ReadU16(Field), PCI_BDF_BITS);
}

// Covers the same 16 bytes as ACPI_HANDLE_FIELDS: 2 + 2 + 4 + 8.
constexpr ACPI_FIELD_DESCRIPTOR PCI_HANDLE_FIELDS[] = {
    {"PCI Segment", 2, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI BDF Number", 2, 2, "0x%x", DumpPciBdf, nullptr, nullptr, nullptr},
    {"Reserved", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

// The 16-byte handle is read by the type captured just before it.
void DumpDeviceHandle(const CHAR8*, const UINT8* Field) {
  // The pointer is null until a type byte has been captured, and the switch below reads through
  // it.
  if (gDeviceHandleType == nullptr) {
    CountError();
    ViewPrint("\nERROR: Device Handle Type read incorrectly.\n");
    return;
  }
  ViewPrint("\n");
  switch (ReadU8(gDeviceHandleType)) {
    case ACPI_DEVICE_HANDLE:
      (void)ParseFields(TRUE, 2, nullptr, Field, 16, ACPI_HANDLE_FIELDS);
      return;
    case PCI_DEVICE_HANDLE:
      (void)ParseFields(TRUE, 2, nullptr, Field, 16, PCI_HANDLE_FIELDS);
      return;
    // ValidateDeviceHandleType is the one to report a type above 1, so the bytes are left
    // undecoded here without counting a second error.
    default:
      return;
  }
}

// The table's own rows run from 36 to 48, where the first affinity structure starts.
constexpr ACPI_FIELD_DESCRIPTOR SRAT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Reserved", 4, 36, "0x%x", nullptr, nullptr, ValidateReserved, nullptr},
    {"Reserved", 8, 40, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

// A macro, because the two rows have to be spliced into each structure's initializer. Their
// offsets must agree with those in AFFINITY_STRUCTURES, which the walk uses to find the same two
// bytes.
#define SRAT_STRUCTURE_HEADER                                      \
  {"Type", 1, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},    \
      {"Length", 1, 1, "%d", nullptr, nullptr, nullptr, nullptr}

// The proximity domain is split around other fields and its parts are printed separately: 0x34 at
// offset 2 and 0x000012 at offset 9 together mean domain 0x1234.
constexpr ACPI_FIELD_DESCRIPTOR APIC_SAPIC_FIELDS[] = {
    SRAT_STRUCTURE_HEADER,
    {"Proximity Domain [7:0]", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"APIC ID", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Local SAPIC EID", 1, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Proximity Domain [31:8]", 3, 9, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
    {"Clock Domain", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The 64-bit base and length are shown as halves, low half first: low 0x80000000 with high 0x1 is
// 0x180000000.
constexpr ACPI_FIELD_DESCRIPTOR MEMORY_FIELDS[] = {
    SRAT_STRUCTURE_HEADER,
    {"Proximity Domain", 4, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 2, 6, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Base Address Low", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Base Address High", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Length Low", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Length High", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 32, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

// The domain sits at offset 4 here, after two reserved bytes, and not at 2 as in the memory, GICC
// and ITS structures.
constexpr ACPI_FIELD_DESCRIPTOR X2APIC_FIELDS[] = {
    SRAT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Proximity Domain", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"X2APIC ID", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Clock Domain", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The 4-byte fields start at 2, 6, 10 and 14, so none of them is aligned to 4 bytes.
constexpr ACPI_FIELD_DESCRIPTOR GICC_FIELDS[] = {
    SRAT_STRUCTURE_HEADER,
    {"Proximity Domain", 4, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ACPI Processor UID", 4, 6, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 10, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Clock Domain", 4, 14, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR GIC_ITS_FIELDS[] = {
    SRAT_STRUCTURE_HEADER,
    {"Proximity Domain", 4, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 2, 6, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ITS Id", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The type row has to stay ahead of the handle row, because printing the handle depends on the
// pointer the type row captures.
constexpr ACPI_FIELD_DESCRIPTOR GENERIC_INITIATOR_FIELDS[] = {
    SRAT_STRUCTURE_HEADER,
    {"Reserved", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Device Handle Type", 1, 3, "%d", nullptr, &gDeviceHandleType, ValidateDeviceHandleType, nullptr},
    {"Proximity Domain", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Device Handle", 16, 8, "%s", DumpDeviceHandle, nullptr, nullptr, nullptr},
    {"Flags", 4, 24, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 28, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Lookup goes by the type number, not by position. Each number must still be below AFFINITY_TYPES,
// because ParseAffinity uses it as an index into gTypeCounts.
constexpr STRUCTURE_KIND KINDS[] = {
    STRUCTURE_KIND_OF(0, "APIC/SAPIC Affinity Structure", APIC_SAPIC_FIELDS),
    STRUCTURE_KIND_OF(1, "Memory Affinity Structure", MEMORY_FIELDS),
    STRUCTURE_KIND_OF(2, "X2APIC Affinity Structure", X2APIC_FIELDS),
    STRUCTURE_KIND_OF(3, "GICC Affinity Structure", GICC_FIELDS),
    STRUCTURE_KIND_OF(4, "GIC ITS Affinity Structure", GIC_ITS_FIELDS),
    STRUCTURE_KIND_OF(GENERIC_INITIATOR_TYPE, "Generic Initiator Affinity Structure", GENERIC_INITIATOR_FIELDS),
};
// A new structure type needs both a row and a larger AFFINITY_TYPES; this stops the build when
// only one of them changes.
static_assert(sizeof(KINDS) / sizeof(KINDS[0]) == AFFINITY_TYPES);

// Called by the walk for one structure that is known to lie inside the table. An unknown type
// counts an error, but the walk still steps over it by its length and goes on.
void ParseAffinity(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32) {
  // The lookup also serves as the bounds check for gTypeCounts: a type without a row, such as 6,
  // returns before it is used as an index.
  const STRUCTURE_KIND* Kind = FindStructureKind(KINDS, Type);
  if (Kind == nullptr) {
    CountError();
    ViewPrint("ERROR: Unknown SRAT Affinity type = 0x%x\n", Type);
    return;
  }
  // Each type is numbered on its own.
  CHAR8 Title[64];
  (void)ParseFields(TRUE, 2, IndexedTitle(Title, sizeof(Title), Kind->Name, gTypeCounts[Type]++), Structure, Length,
                    Kind->Fields, Kind->FieldCount);
}

// Type and length are one byte each, at offsets 0 and 1, so a structure is at most 255 bytes long.
// The order of the "%d"s must match the arguments WalkStructures passes.
constexpr STRUCTURE_LIST AFFINITY_STRUCTURES = {
    0, 1, 1, 1,
    "ERROR: Insufficient remaining table buffer length to read the Static Resource Allocation structure header. "
    "Length = %d.\n",
    "ERROR: Invalid Static Resource Allocation Structure length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

void ParseAcpiSrat(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  // Without this, a second SRAT or a second run would continue the numbering of the one before.
  for (UINT32& Count : gTypeCounts) Count = 0;
  const UINT32 Offset = ParseFields(TRUE, 0, "SRAT", Table, Length, SRAT_FIELDS);
  // The SRAT has no count of its structures, so the limit is set out of reach and the table's
  // length ends the walk.
  WalkStructures(AFFINITY_STRUCTURES, Table, Length, Offset, ~0ULL, ParseAffinity);
}
