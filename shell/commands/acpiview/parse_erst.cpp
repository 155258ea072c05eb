// ERST: the error record serialization actions, each a short instruction
// list over registers.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// Prints the ERST header and its array of fixed-size instruction entries. ParseAcpiErst captures
// the entry count while parsing the header, checks that the entries fill the rest of the table
// exactly, and only then parses them one by one with ACTION_FIELDS. In each entry the action and
// instruction bytes are turned into names by the dump functions and range-checked by the
// validators, which share the same name arrays and counts.
constexpr UINT32 ENTRY_LENGTH = 32;

// The position in the array is the encoding, so order matters and the RESERVED slot at 12 must
// stay: without it GET_ERROR_LOG_ADDRESS_RANGE would move from 13 to 12.
constexpr const CHAR16* ACTION_NAMES[] = {
    u"BEGIN_WRITE_OPERATION",
    u"BEGIN_READ_OPERATION",
    u"BEGIN_CLEAR_OPERATION",
    u"END_OPERATION",
    u"SET_RECORD_OFFSET",
    u"EXECUTE_OPERATION",
    u"CHECK_BUSY_STATUS",
    u"GET_COMMAND_STATUS",
    u"GET_RECORD_IDENTIFIER",
    u"SET_RECORD_IDENTIFIER",
    u"GET_RECORD_COUNT",
    u"BEGIN_DUMMY_WRITE_OPERATION",
    u"RESERVED",
    u"GET_ERROR_LOG_ADDRESS_RANGE",
    u"GET_ERROR_LOG_ADDRESS_RANGE_LENGTH",
    u"GET_ERROR_LOG_ADDRESS_RANGE_ATTRIBUTES",
    u"GET_EXECUTE_OPERATION_TIMINGS",
};
constexpr UINT32 ACTION_COUNT = sizeof(ACTION_NAMES) / sizeof(ACTION_NAMES[0]);
// Catches a name added or dropped by accident, which would also shift the limit used by
// ValidateAction.
static_assert(ACTION_COUNT == 17);

// Indexed by encoding as well: 0 is READ_REGISTER and 18 is MOVE_DATA.
constexpr const CHAR16* INSTRUCTION_NAMES[] = {
    u"READ_REGISTER",
    u"READ_REGISTER_VALUE",
    u"WRITE_REGISTER",
    u"WRITE_REGISTER_VALUE",
    u"NOOP",
    u"LOAD_VAR1",
    u"LOAD_VAR2",
    u"STORE_VAR1",
    u"ADD",
    u"SUBTRACT",
    u"ADD_VALUE",
    u"SUBTRACT_VALUE",
    u"STALL",
    u"STALL_WHILE_TRUE",
    u"SKIP_NEXT_INSTRUCTION_IF_TRUE",
    u"GOTO",
    u"SET_SRC_ADDRESS_BASE",
    u"SET_DST_ADDRESS_BASE",
    u"MOVE_DATA",
};
constexpr UINT32 INSTRUCTION_COUNT = sizeof(INSTRUCTION_NAMES) / sizeof(INSTRUCTION_NAMES[0]);
static_assert(INSTRUCTION_COUNT == 19);

void DumpAction(const CHAR8*, const UINT8* Field) { PrintEnumeratedByte(Field, ACTION_NAMES, ACTION_COUNT); }
void DumpInstruction(const CHAR8*, const UINT8* Field) {
  PrintEnumeratedByte(Field, INSTRUCTION_NAMES, INSTRUCTION_COUNT);
}

// Accepts 0x00 to 0x10, which includes the reserved encoding 0x0C because it has a name slot; 0x11
// is the first value reported.
void ValidateAction(const UINT8* Field, const VOID*) {
  if (Field[0] < ACTION_COUNT) return;
  CountError();
  ViewPrint("\nError: 0x%02x is not a valid action encoding", static_cast<UINT32>(Field[0]));
}

void ValidateInstruction(const UINT8* Field, const VOID*) {
  if (Field[0] < INSTRUCTION_COUNT) return;
  CountError();
  ViewPrint("\nError: 0x%02x is not a valid instruction encoding", static_cast<UINT32>(Field[0]));
}

// Only bit 0 (PRESERVE_REGISTER) is defined.
void ValidateFlags(const UINT8* Field, const VOID*) {
  // Any value above 1 has some bit other than bit 0 set.
  if (Field[0] <= 1) return;
  CountError();
  ViewPrint("\nError: Reserved Flag bits not set to 0");
}

constinit const UINT8* gEntryCount = nullptr;

constexpr ACPI_FIELD_DESCRIPTOR ERST_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Serialization Header Size", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 40, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Instruction Entry Count", 4, 44, "0x%x", nullptr, &gEntryCount, nullptr, nullptr},
};

// The rows add up to ENTRY_LENGTH: four single bytes, a 12-byte register and two 8-byte values
// make 32.
constexpr ACPI_FIELD_DESCRIPTOR ACTION_FIELDS[] = {
    {"Serialization Action", 1, 0, nullptr, DumpAction, nullptr, ValidateAction, nullptr},
    {"Instruction", 1, 1, nullptr, DumpInstruction, nullptr, ValidateInstruction, nullptr},
    {"Flags", 1, 2, "0x%x", nullptr, nullptr, ValidateFlags, nullptr},
    {"Reserved", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Register Region", 12, 4, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"Value", 8, 16, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Mask", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

void ParseAcpiErst(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  const UINT32 Offset = ParseFields(TRUE, 0, "ERST", Table, Length, ERST_FIELDS);
  const UINT64 Count = CapturedU32(gEntryCount);
  // The entries must fill the table to the last byte, with neither a gap nor a surplus. A length
  // of 112 with entries from offset 48 leaves 64 bytes, so only a count of 2 passes. The product
  // is taken in 64 bits, so a huge count cannot wrap round to a matching size.
  if (gEntryCount == nullptr || static_cast<UINT64>(Length - Offset) != Count * ENTRY_LENGTH) {
    CountError();
    ViewPrint("ERROR: Invalid InstructionEntryCount. Count = %d. Offset = %d. AcpiTableLength = %d.\n",
              static_cast<UINT32>(Count), Offset, Length);
    return;
  }
  for (UINT64 Index = 0; Index < Count; ++Index) {
    (void)ParseFields(TRUE, 2, "Serialization Action", Table + Offset + Index * ENTRY_LENGTH, ENTRY_LENGTH,
                      ACTION_FIELDS);
  }
}
