// Latency Tolerance Reporting (0x0018).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// Both latencies are 16-bit registers in the one DWORD after the header, printed raw and not
// converted to a time.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 2}, {0x06, 2}};
constexpr CHAR8 LABELS[] = "MaxSnoopLatency\0MaxNoSnoopLatency";
// 0x06 + 2, the end of MaxNoSnoopLatency.
constexpr UINTN STRUCTURE_SIZE = 8;

}  // namespace

UINTN DecodeLatencyTolerance(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Latency Tolerance Reporting\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
