// SPCR: the serial port the firmware and the OS console share.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// Arm platforms signal the port through the GIC (type 8, bit 3) and have no
// PC-AT IRQ.
constexpr UINT8 ARM_GIC_INTERRUPT = 8;

// Accepts the value 8 alone: 9, which also has bit 3 set, is an error as well.
void ValidateInterruptType(const UINT8* Field, const VOID*) {
  const UINT32 Type = ReadU8(Field);
  if (Type == ARM_GIC_INTERRUPT) return;
  CountError();
  ViewPrint("\nERROR: InterruptType = %d. This must be 8 on ARM Platforms", Type);
}

// Looks at its own byte only and does not consult the interrupt type, so a wrong type and a
// non-zero IRQ count as two errors.
void ValidateIrq(const UINT8* Field, const VOID*) {
  const UINT32 Irq = ReadU8(Field);
  if (Irq == 0) return;
  CountError();
  ViewPrint("\nERROR: Irq = %d. This must be zero on ARM Platforms\n", Irq);
}

// The numbers in a row are the field's size and its offset from the table's start, both in bytes.
// The rows leave no gaps: the base address at 40 takes 12 bytes and ends at 52, where the
// interrupt type begins, and the last row ends at 76 + 4 = 80. A changed size therefore moves
// every later offset.
constexpr ACPI_FIELD_DESCRIPTOR SPCR_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Interface Type", 1, 36, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 3, 37, "%x", DumpUint24, nullptr, nullptr, nullptr},
    {"Base Address", 12, 40, nullptr, DumpGas, nullptr, nullptr, nullptr},
    {"Interrupt Type", 1, 52, "%d", nullptr, nullptr, ValidateInterruptType, nullptr},
    {"IRQ", 1, 53, "%d", nullptr, nullptr, ValidateIrq, nullptr},
    {"Global System Interrupt", 4, 54, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Baud Rate", 1, 58, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Parity", 1, 59, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Stop Bits", 1, 60, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Flow Control", 1, 61, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Terminal Type", 1, 62, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 1, 63, "%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Device ID", 2, 64, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Vendor ID", 2, 66, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Bus Number", 1, 68, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Device Number", 1, 69, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Function Number", 1, 70, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Flags", 4, 71, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"PCI Segment", 1, 75, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 76, "%x", nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// Both validators hang on rows of SPCR_FIELDS, so with Trace off the table is neither printed nor
// checked.
void ParseAcpiSpcr(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "SPCR", Table, Length, SPCR_FIELDS);
}
