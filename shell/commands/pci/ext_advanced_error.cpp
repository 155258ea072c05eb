// Advanced Error Reporting (0x0001): its 18 registers, from offset 4 on.
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// Offset and width in bytes. The registers follow each other without a gap; the DWORD at 0x34 is
// split into two 16-bit source identifications.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}, {0x08, 4}, {0x0C, 4}, {0x10, 4}, {0x14, 4}, {0x18, 4},
                                           {0x1C, 4}, {0x20, 4}, {0x24, 4}, {0x28, 4}, {0x2C, 4}, {0x30, 4},
                                           {0x34, 2}, {0x36, 2}, {0x38, 4}, {0x3C, 4}, {0x40, 4}, {0x44, 4}};
// One label for each register, in the order of REGISTERS and separated by NULs, so inserting a
// register means inserting its label at the same place.
constexpr CHAR8 LABELS[] =
    "UncorrectableErrorStatus\0UncorrectableErrorMask\0UncorrectableErrorSeverity\0CorrectableErrorStatus\0"
    "CorrectableErrorMask\0AdvancedErrorCapabilitiesAndControl\0HeaderLog1\0HeaderLog2\0HeaderLog3\0"
    "HeaderLog4\0RootErrorCommand\0RootErrorStatus\0CorrectableErrorSourceIdentification\0"
    "ErrorSourceIdentification\0TlpPrefixLog1\0TlpPrefixLog2\0TlpPrefixLog3\0TlpPrefixLog4";

// The last register ends here: 0x44 + 4.
constexpr UINTN STRUCTURE_SIZE = 0x48;

}  // namespace

UINTN DecodeAdvancedErrorReporting(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Advanced Error Reporting\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
