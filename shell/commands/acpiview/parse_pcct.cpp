// PCCT: the platform communication channels: shared memory and the
// doorbell, acknowledge and status registers of each subspace.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/structure_walk.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// Subspace IDs are 8 bits wide.
constexpr UINT32 MAX_SUBSPACES = 256;
constexpr UINT32 EXTENDED_MASTER_TYPE = 3;
constexpr UINT32 EXTENDED_SLAVE_TYPE = 4;
constexpr UINT8 SYSTEM_MEMORY = 0;
constexpr UINT8 FUNCTIONAL_FIXED_HARDWARE = 0x7F;
constexpr UINT32 PLATFORM_INTERRUPT_FLAG = 1U << 0;
constexpr UINT32 EDGE_TRIGGERED = 1U << 1;
// The two minimums are compared differently: this one is exclusive, the 32-bit one below is
// inclusive.
constexpr UINT64 MIN_MEMORY_RANGE_64 = 8;
constexpr UINT32 MIN_MEMORY_RANGE_32 = 16;

// Field validators receive only a pointer to their own field, so whatever they need from elsewhere
// in the table passes through these variables. ParseFields fills the two pointers through the rows
// that name them; ParseSubspace sets the type and the count.
constinit const UINT8* gTableFlags = nullptr;
constinit const UINT8* gInterruptFlags = nullptr;
constinit UINT32 gSubspaceType = 0;
constinit UINT32 gSubspaceCount = 0;

// Covers the 12 bytes of a whole generic address, the same size that PCCT_GAS gives its rows.
BOOLEAN IsAllZero(const UINT8* Gas) {
  for (UINT32 Index = 0; Index < 12; ++Index)
    if (Gas[Index] != 0) return FALSE;
  return TRUE;
}

void ReportInvalidSpace() {
  CountError();
  ViewPrint("\nError: Invalid address space");
}

// The first byte of a generic address is its address space ID. This strict form serves subspace
// types 0 and 5; the other types also accept functional fixed hardware.
void ValidateMemorySpace(const UINT8* Gas, const VOID*) {
  if (Gas[0] != SYSTEM_MEMORY) ReportInvalidSpace();
}

void ValidateMemoryOrFixedSpace(const UINT8* Gas, const VOID*) {
  if (Gas[0] != SYSTEM_MEMORY && Gas[0] != FUNCTIONAL_FIXED_HARDWARE) ReportInvalidSpace();
}

// A slave subspace need not have a doorbell.
void ValidateExtendedDoorbell(const UINT8* Gas, const VOID*) {
  // Types 3 and 4 share one field table, so the type saved by ParseSubspace is what tells a slave
  // from a master here.
  if (gSubspaceType == EXTENDED_SLAVE_TYPE && IsAllZero(Gas)) return;
  ValidateMemoryOrFixedSpace(Gas, nullptr);
}

// The acknowledge register is needed only where a level-triggered platform
// interrupt must be cleared.
void ValidateExtendedInterruptAck(const UINT8* Gas, const VOID*) {
  // Two captured flag fields decide this: table flags 0x1 with interrupt flags 0x1 give TRUE,
  // while interrupt flags 0x3 (edge triggered) give FALSE. The interrupt flags row comes before
  // the acknowledge register in EXTENDED_FIELDS, so the pointer belongs to the same subspace.
  const BOOLEAN Needed = (CapturedU32(gTableFlags) & PLATFORM_INTERRUPT_FLAG) != 0 &&
                         (CapturedU8(gInterruptFlags) & EDGE_TRIGGERED) == 0;
  if (!Needed && IsAllZero(Gas)) return;
  ValidateMemoryOrFixedSpace(Gas, nullptr);
}

void ValidateExtendedErrorStatus(const UINT8* Gas, const VOID*) {
  // For a slave the register is not checked at all, whatever its contents; only a master's address
  // space is examined.
  if (gSubspaceType == EXTENDED_SLAVE_TYPE) return;
  ValidateMemoryOrFixedSpace(Gas, nullptr);
}

// Ignores the value of the field it is attached to. The row merely provides a point, once per
// extended subspace, at which a type 4 structure can be checked against the flags in the table
// header.
void ValidatePlatformInterrupt(const UINT8*, const VOID*) {
  if (gSubspaceType != EXTENDED_SLAVE_TYPE || (CapturedU32(gTableFlags) & PLATFORM_INTERRUPT_FLAG) != 0) return;
  CountError();
  ViewPrint("\nError: Global Platform interrupt flag must be set to 1 if a PCC type 4 structure is present in PCCT.");
}

void ValidateMemoryRange64(const UINT8* Field, const VOID*) {
  const UINT64 Length = ReadU64(Field);
  // Exactly 8 is still too short: 8 is reported and 9 passes. Only values up to 8 reach the
  // message, so the casts to 32 bits lose nothing.
  if (Length > MIN_MEMORY_RANGE_64) return;
  CountError();
  ViewPrint("\nError: Shared memory range length is too short.\nLength is %u when it should be greater than %u",
            static_cast<UINT32>(Length), static_cast<UINT32>(MIN_MEMORY_RANGE_64));
}

void ValidateMemoryRange32(const UINT8* Field, const VOID*) {
  const UINT32 Length = ReadU32(Field);
  // Here the limit itself is allowed: 16 passes and 15 is reported.
  if (Length >= MIN_MEMORY_RANGE_32) return;
  CountError();
  ViewPrint("\nError: Shared memory range length is too short.\nLength is %u when it should be greater than or "
            "equal to %u",
            Length, MIN_MEMORY_RANGE_32);
}

// The Flags row captures gTableFlags, which the extended subspace validators read later, during
// the walk.
constexpr ACPI_FIELD_DESCRIPTOR PCCT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Flags", 4, 36, "0x%x", nullptr, &gTableFlags, nullptr, nullptr},
    {"Reserved", 8, 40, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

#define PCCT_SUBSPACE_HEADER                                       \
  {"Type", 1, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},    \
      {"Length", 1, 1, "%u", nullptr, nullptr, nullptr, nullptr}

// The format is null because DumpGas prints the register; the validator then has the whole 12-byte
// address to examine.
#define PCCT_GAS(Name, Offset, Validator) {Name, 12, Offset, nullptr, DumpGas, nullptr, Validator, nullptr}
// The size selects the format: an 8-byte field such as Doorbell Write gets the long form, and a
// 4-byte one such as Nominal Latency the plain form.
#define PCCT_VALUE(Name, Size, Offset) \
  {Name, Size, Offset, (Size) == 8 ? FIELD_FORMAT("0x%lx") : FIELD_FORMAT("0x%x"), nullptr, nullptr, nullptr, nullptr}

constexpr ACPI_FIELD_DESCRIPTOR GENERIC_FIELDS[] = {
    PCCT_SUBSPACE_HEADER,
    {"Reserved", 6, 2, nullptr, nullptr, nullptr, nullptr, nullptr},
    PCCT_VALUE("Base Address", 8, 8),
    {"Memory Range Length", 8, 16, "0x%lx", nullptr, nullptr, ValidateMemoryRange64, nullptr},
    PCCT_GAS("Doorbell Register", 24, ValidateMemorySpace),
    PCCT_VALUE("Doorbell Preserve", 8, 36),
    PCCT_VALUE("Doorbell Write", 8, 44),
    PCCT_VALUE("Nominal Latency", 4, 52),
    PCCT_VALUE("Maximum Periodic Access Rate", 4, 56),
    PCCT_VALUE("Minimum Request Turnaround Time", 2, 60),
};

// Fields common to types 1 and 2, ending at 60 + 2 = 62, which is where type 2 adds its
// acknowledge register. Unlike type 0, bytes 2 to 7 carry the platform interrupt and its flags,
// and the doorbell may be in functional fixed hardware.
#define PCCT_REDUCED_FIELDS                                                                            \
  PCCT_SUBSPACE_HEADER, PCCT_VALUE("Platform Interrupt", 4, 2),                                       \
      {"Platform Interrupt Flags", 1, 6, "0x%x", nullptr, &gInterruptFlags, nullptr, nullptr},       \
      PCCT_VALUE("Reserved", 1, 7), PCCT_VALUE("Base Address", 8, 8),                               \
      {"Memory Range Length", 8, 16, "0x%lx", nullptr, nullptr, ValidateMemoryRange64, nullptr},     \
      PCCT_GAS("Doorbell Register", 24, ValidateMemoryOrFixedSpace), PCCT_VALUE("Doorbell Preserve", 8, 36), \
      PCCT_VALUE("Doorbell Write", 8, 44), PCCT_VALUE("Nominal Latency", 4, 52),                     \
      PCCT_VALUE("Maximum Periodic Access Rate", 4, 56), PCCT_VALUE("Minimum Request Turnaround Time", 2, 60)

constexpr ACPI_FIELD_DESCRIPTOR REDUCED_TYPE_1_FIELDS[] = {PCCT_REDUCED_FIELDS};

constexpr ACPI_FIELD_DESCRIPTOR REDUCED_TYPE_2_FIELDS[] = {
    PCCT_REDUCED_FIELDS,
    PCCT_GAS("Platform Interrupt Ack Register", 62, ValidateMemoryOrFixedSpace),
    PCCT_VALUE("Platform Interrupt Ack Preserve", 8, 74),
    PCCT_VALUE("Platform Interrupt Ack Write", 8, 82),
};

// Used for both type 3 and type 4; the validators tell them apart through gSubspaceType. The
// memory range length takes 4 bytes here instead of 8, so the doorbell starts at 20 rather than 24
// and the fields after it move as well.
constexpr ACPI_FIELD_DESCRIPTOR EXTENDED_FIELDS[] = {
    PCCT_SUBSPACE_HEADER,
    {"Platform Interrupt", 4, 2, "0x%x", nullptr, nullptr, ValidatePlatformInterrupt, nullptr},
    {"Platform Interrupt Flags", 1, 6, "0x%x", nullptr, &gInterruptFlags, nullptr, nullptr},
    PCCT_VALUE("Reserved", 1, 7),
    PCCT_VALUE("Base Address", 8, 8),
    {"Memory Range Length", 4, 16, "0x%x", nullptr, nullptr, ValidateMemoryRange32, nullptr},
    PCCT_GAS("Doorbell Register", 20, ValidateExtendedDoorbell),
    PCCT_VALUE("Doorbell Preserve", 8, 32),
    PCCT_VALUE("Doorbell Write", 8, 40),
    PCCT_VALUE("Nominal Latency", 4, 48),
    PCCT_VALUE("Maximum Periodic Access Rate", 4, 52),
    PCCT_VALUE("Minimum Request Turnaround Time", 4, 56),
    PCCT_GAS("Platform Interrupt Ack Register", 60, ValidateExtendedInterruptAck),
    PCCT_VALUE("Platform Interrupt Ack Preserve", 8, 72),
    PCCT_VALUE("Platform Interrupt Ack Set", 8, 80),
    PCCT_VALUE("Reserved", 8, 88),
    PCCT_GAS("Cmd Complete Check Register", 96, ValidateMemoryOrFixedSpace),
    PCCT_VALUE("Cmd Complete Check Mask", 8, 108),
    PCCT_GAS("Cmd Update Register", 116, ValidateMemoryOrFixedSpace),
    PCCT_VALUE("Cmd Update Preserve mask", 8, 128),
    PCCT_VALUE("Cmd Update Set mask", 8, 136),
    PCCT_GAS("Error Status Register", 144, ValidateExtendedErrorStatus),
    PCCT_VALUE("Error Status Mask", 8, 156),
};

// This layout has no platform interrupt fields, and each of its registers must be in system
// memory.
constexpr ACPI_FIELD_DESCRIPTOR HW_REGISTERS_FIELDS[] = {
    PCCT_SUBSPACE_HEADER,
    PCCT_VALUE("Version", 2, 2),
    PCCT_VALUE("Base Address", 8, 4),
    PCCT_VALUE("Shared Memory Range Length", 8, 12),
    PCCT_GAS("Doorbell Register", 20, ValidateMemorySpace),
    PCCT_VALUE("Doorbell Preserve", 8, 32),
    PCCT_VALUE("Doorbell Write", 8, 40),
    PCCT_GAS("Cmd Complete Check Register", 48, ValidateMemorySpace),
    PCCT_VALUE("Cmd Complete Check Mask", 8, 60),
    PCCT_GAS("Error Status Register", 68, ValidateMemorySpace),
    PCCT_VALUE("Error Status Mask", 8, 80),
    PCCT_VALUE("Nominal Latency", 4, 88),
    PCCT_VALUE("Minimum Request Turnaround Time", 4, 92),
};

// FindStructureKind looks up the type here, so a new subspace type needs a row and a field table.
// A type with no row is reported as unknown.
constexpr STRUCTURE_KIND KINDS[] = {
    STRUCTURE_KIND_OF(0, "Subspace Type 0", GENERIC_FIELDS),
    STRUCTURE_KIND_OF(1, "Subspace Type 1", REDUCED_TYPE_1_FIELDS),
    STRUCTURE_KIND_OF(2, "Subspace Type 2", REDUCED_TYPE_2_FIELDS),
    STRUCTURE_KIND_OF(EXTENDED_MASTER_TYPE, "Subspace Type 3", EXTENDED_FIELDS),
    STRUCTURE_KIND_OF(EXTENDED_SLAVE_TYPE, "Subspace Type 4", EXTENDED_FIELDS),
    STRUCTURE_KIND_OF(5, "Subspace Type 5", HW_REGISTERS_FIELDS),
};

void ParseSubspace(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32) {
  // Reported once; the subspaces beyond the last ID are not shown.
  if (++gSubspaceCount > MAX_SUBSPACES) {
    // The count goes up before the type is looked at, so unknown subspaces use up places too. The
    // 256th subspace is still shown, the 257th raises the single error, and later ones return
    // silently.
    if (gSubspaceCount == MAX_SUBSPACES + 1) {
      CountError();
      ViewPrint("ERROR: Too many PCC subspaces.");
    }
    return;
  }
  const STRUCTURE_KIND* Kind = FindStructureKind(KINDS, Type);
  if (Kind == nullptr) {
    CountError();
    ViewPrint("ERROR: Unknown PCC subspace structure: Type = %u, Length = %u\n", Type, Length);
    return;
  }
  // Both assignments must come before ParseFields, which runs the validators that read them.
  // Clearing the flags pointer keeps one subspace from being judged by the interrupt flags of the
  // one before it.
  gSubspaceType = Type;
  gInterruptFlags = nullptr;
  (void)ParseFields(TRUE, 2, Kind->Name, Structure, Length, Kind->Fields, Kind->FieldCount);
}

constexpr STRUCTURE_LIST SUBSPACES = {
    0, 1, 1, 1,
    "ERROR: Insufficient remaining table buffer length to read the structure header. Length = %u.\n",
    "ERROR: Invalid Structure length. Length = %u. Offset = %u. AcpiTableLength = %u.\n",
};

}  // namespace

void ParseAcpiPcct(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  // The count outlives a call, so without this reset a second PCCT display would continue from the
  // first one's total and reach the limit early.
  gSubspaceCount = 0;
  // The header has to be parsed before the walk: it captures the table flags for the validators
  // and returns the offset of the first subspace, 40 + 8 = 48 for a complete header.
  const UINT32 Offset = ParseFields(TRUE, 0, "PCCT", Table, Length, PCCT_FIELDS);
  WalkStructures(SUBSPACES, Table, Length, Offset, ~0ULL, ParseSubspace);
}
