// MADT ("APIC"): the interrupt controllers: on Arm the GIC CPU interfaces,
// distributor, redistributors, ITSes and MSI frames.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// The PPI ranges an interrupt of one processor may use: 16-31, and from
// GICv3.1 on the extended range 1056-1119.
constexpr UINT32 PPI_FIRST = 16;
// Both ends of each range are included, giving 16 ordinary and 64 extended PPIs.
constexpr UINT32 PPI_LAST = 31;
constexpr UINT32 EXTENDED_PPI_FIRST = 1056;
constexpr UINT32 EXTENDED_PPI_LAST = 1119;
// The PPI that server base system architecture level 3 assigns to SPE.
constexpr UINT32 SBSA_SPE_OVERFLOW_PPI = 21;

// Counts the GICD structures met in the table being viewed. It outlives a single parse, so
// ParseAcpiMadt has to reset it.
constinit UINT32 gGicdCount = 0;

// Interrupt 31 is accepted and 32, the first SPI, is not; 1056 is accepted again. Zero is no PPI,
// so callers that allow an unset field must test for it first.
BOOLEAN IsPpi(UINT32 Interrupt) {
  return (Interrupt >= PPI_FIRST && Interrupt <= PPI_LAST) ||
         (Interrupt >= EXTENDED_PPI_FIRST && Interrupt <= EXTENDED_PPI_LAST);
}

// There are three outcomes for a nonzero number: 21 passes silently, another PPI such as 23 gives
// a warning, and a number outside the ranges such as 40 gives an error.
void ValidateSpeOverflowInterrupt(const UINT8* Field, const VOID*) {
  const UINT32 Interrupt = ReadU16(Field);
  // Zero means that the processor reports no SPE interrupt, which is allowed.
  if (Interrupt == 0) return;
  if (!IsPpi(Interrupt)) {
    CountError();
    ViewPrint("\nERROR: SPE Overflow Interrupt ID of %d is not in the allowed PPI ID ranges of %d-%d or %d-%d (for "
              "GICv3.1 or later).",
              Interrupt, PPI_FIRST, PPI_LAST, EXTENDED_PPI_FIRST, EXTENDED_PPI_LAST);
  } else if (Interrupt != SBSA_SPE_OVERFLOW_PPI) {
    // Only a warning, because the number is a valid PPI and merely departs from the SBSA
    // assignment.
    CountWarning();
    ViewPrint("\nWARNING: SPE Overflow Interrupt ID of %d is not compliant with SBSA Level 3 PPI ID assignment: %d.",
              Interrupt, SBSA_SPE_OVERFLOW_PPI);
  }
}

// Follows the SPE check for zero and for the ranges, but has no preferred number, so each PPI
// passes without a warning.
void ValidateTrbeInterrupt(const UINT8* Field, const VOID*) {
  const UINT32 Interrupt = ReadU16(Field);
  if (Interrupt == 0 || IsPpi(Interrupt)) return;
  CountError();
  ViewPrint("\nERROR: TRBE Interrupt ID of %d is not in the allowed PPI ID ranges of %d-%d or %d-%d (for GICv3.1 or "
            "later).",
            Interrupt, PPI_FIRST, PPI_LAST, EXTENDED_PPI_FIRST, EXTENDED_PPI_LAST);
}

// SPIs are numbered from 0 in the GIC's own space.
void ValidateSystemVectorBase(const UINT8* Field, const VOID*) {
  if (ReadU32(Field) == 0) return;
  CountError();
  ViewPrint("\nERROR: System Vector Base must be zero.");
}

// Offsets and lengths are in bits, and the three parts add up to the full 32. A flags value of 0x2
// shows a processor that is not enabled but can be brought online.
constexpr ACPI_FIELD_DESCRIPTOR LOCAL_APIC_FLAG_BITS[] = {
    {"Enabled", 1, 0, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Online Capable", 1, 1, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 30, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Used for both the local APIC and the x2APIC structure. Their flags lie at different offsets but
// are 4 bytes wide with the same bits.
void DumpLocalApicFlags(const CHAR8* Format, const UINT8* Field) {
  ViewPrint(Format, ReadU32(Field));
  ParseBitFields(ReadU32(Field), LOCAL_APIC_FLAG_BITS);
}

// The fixed part ends at byte 44, and the first interrupt controller structure follows it.
constexpr ACPI_FIELD_DESCRIPTOR MADT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Local Interrupt Controller Address", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 40, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Type and Length take one byte each, so a structure can be at most 255 bytes long. Their
// positions must agree with the numbers in MADT_STRUCTURES.
#define MADT_STRUCTURE_HEADER                                      \
  {"Type", 1, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},    \
      {"Length", 1, 1, "%d", nullptr, nullptr, nullptr, nullptr}

constexpr ACPI_FIELD_DESCRIPTOR LOCAL_APIC_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"ACPI Processor UID", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"APIC ID", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 4, "0x%x", DumpLocalApicFlags, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR IO_APIC_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"I/O APIC ID", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"I/O APIC Address", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Global System Interrupt Base", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR INTERRUPT_SOURCE_OVERRIDE_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Bus", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Source", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Global System Interrupt", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 2, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The processor UID and APIC ID are 4 bytes wide here, against one byte each in the local APIC
// structure, and they come in the opposite order.
constexpr ACPI_FIELD_DESCRIPTOR LOCAL_X2APIC_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"X2APIC ID", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 8, "0x%x", DumpLocalApicFlags, nullptr, nullptr, nullptr},
    {"ACPI Processor UID", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The reserved field is 3 bytes wide, a size no integer type has, so DumpUint24 prints it. The
// GICD table does the same.
constexpr ACPI_FIELD_DESCRIPTOR LOCAL_X2APIC_NMI_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Flags", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ACPI Processor UID", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Local x2APIC LINT#", 1, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 3, 9, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
};

// GICR Base Address and MPIDR are 8-byte fields at offsets 60 and 68, not multiples of 8, so they
// cannot be read as aligned integers. The TRBE interrupt takes bytes 80 and 81, so a structure of
// 80 bytes ends just before it.
constexpr ACPI_FIELD_DESCRIPTOR GICC_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"CPU Interface Number", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"ACPI Processor UID", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Parking Protocol Version", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Performance Interrupt GSIV", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Parked Address", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Physical Base Address", 8, 32, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"GICV", 8, 40, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"GICH", 8, 48, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"VGIC Maintenance interrupt", 4, 56, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GICR Base Address", 8, 60, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"MPIDR", 8, 68, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Processor Power Efficiency Class", 1, 76, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 77, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SPE overflow Interrupt", 2, 78, "0x%x", nullptr, nullptr, ValidateSpeOverflowInterrupt, nullptr},
    {"TRBE Interrupt", 2, 80, "0x%x", nullptr, nullptr, ValidateTrbeInterrupt, nullptr},
};

// System Vector Base is the one field checked for its value. The rule of a single GICD per table
// spans structures, so ParseInterruptController checks it instead.
constexpr ACPI_FIELD_DESCRIPTOR GICD_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GIC ID", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Physical Base Address", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"System Vector Base", 4, 16, "0x%x", nullptr, nullptr, ValidateSystemVectorBase, nullptr},
    {"GIC Version", 1, 20, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 3, 21, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
};

// SPI count and base are printed in decimal, the way interrupt numbers are usually written, while
// addresses and flags are in hexadecimal.
constexpr ACPI_FIELD_DESCRIPTOR GIC_MSI_FRAME_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"MSI Frame ID", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Physical Base Address", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"SPI Count", 2, 20, "%d", nullptr, nullptr, nullptr, nullptr},
    {"SPI Base", 2, 22, "%d", nullptr, nullptr, nullptr, nullptr},
};

// The 8-byte base address starts at offset 4, right behind the reserved bytes, with no padding to
// align it.
constexpr ACPI_FIELD_DESCRIPTOR GICR_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Discovery Range Base Address", 8, 4, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Discovery Range Length", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR GIC_ITS_FIELDS[] = {
    MADT_STRUCTURE_HEADER,
    {"Reserved", 2, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"GIC ITS ID", 4, 4, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Physical Base Address", 8, 8, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// Named because two places must agree on it: the row in KINDS and the duplicate count in
// ParseInterruptController.
constexpr UINT32 GICD_TYPE = 12;
// Rows are looked up by type number, not by position, so gaps such as 3 to 8 need no entries. A
// type without a row ends up in the unknown structure error, and supporting one takes a field
// table and a row here.
constexpr STRUCTURE_KIND KINDS[] = {
    STRUCTURE_KIND_OF(0, "PROCESSOR LOCAL APIC", LOCAL_APIC_FIELDS),
    STRUCTURE_KIND_OF(1, "IO APIC", IO_APIC_FIELDS),
    STRUCTURE_KIND_OF(2, "INTERRUPT SOURCE OVERRIDE", INTERRUPT_SOURCE_OVERRIDE_FIELDS),
    STRUCTURE_KIND_OF(9, "PROCESSOR LOCAL X2APIC", LOCAL_X2APIC_FIELDS),
    STRUCTURE_KIND_OF(10, "LOCAL x2APIC NMI", LOCAL_X2APIC_NMI_FIELDS),
    STRUCTURE_KIND_OF(11, "GICC", GICC_FIELDS),
    STRUCTURE_KIND_OF(GICD_TYPE, "GICD", GICD_FIELDS),
    STRUCTURE_KIND_OF(13, "GIC MSI Frame", GIC_MSI_FRAME_FIELDS),
    STRUCTURE_KIND_OF(14, "GICR", GICR_FIELDS),
    STRUCTURE_KIND_OF(15, "GIC ITS", GIC_ITS_FIELDS),
};

void ParseInterruptController(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32) {
  // The type test must come first, since the increment runs only when it holds. The first GICD
  // raises the count to 1 and passes; the second and later ones each add an error but are still
  // printed below.
  if (Type == GICD_TYPE && ++gGicdCount > 1) {
    CountError();
    ViewPrint("ERROR: Only one GICD must be present, GICDCount = %d\n", gGicdCount);
  }
  // The row supplies both the title and the fields, so known types need no code of their own. The
  // returned offset is dropped because no array is read behind the fixed fields.
  if (const STRUCTURE_KIND* Kind = FindStructureKind(KINDS, Type)) {
    (void)ParseFields(TRUE, 2, Kind->Name, Structure, Length, Kind->Fields, Kind->FieldCount);
    return;
  }
  CountError();
  ViewPrint("ERROR: Unknown Interrupt Controller Structure, Type = %d, Length = %d\n", Type, Length);
}

// The numbers match MADT_STRUCTURE_HEADER: a 1-byte Type at 0 and a 1-byte Length at 1.
constexpr STRUCTURE_LIST MADT_STRUCTURES = {
    0, 1, 1, 1,
    "ERROR: Insufficient remaining table buffer length to read the Interrupt Controller Structure header. Length = "
    "%d.\n",
    "ERROR: Invalid Interrupt Controller Structure length. Length = %d. Offset = %d. AcpiTableLength = %d.\n",
};

}  // namespace

// The unnamed last parameter is the table revision. It is not used, so the same field tables serve
// every revision.
void ParseAcpiMadt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  // This has to happen before the walk. With a count of 1 left from an earlier table, the first
  // GICD of this one would be reported as the second.
  gGicdCount = 0;
  const UINT32 Offset = ParseFields(TRUE, 0, "MADT", Table, Length, MADT_FIELDS);
  // The walk begins where the fixed fields end. MADT holds no structure count, so the largest
  // value is passed and the table length sets the limit.
  WalkStructures(MADT_STRUCTURES, Table, Length, Offset, ~0ULL, ParseInterruptController);
}
