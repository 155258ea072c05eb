// Root Complex Register Block Header (0x000A).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// The two identifiers are the 16-bit halves of the DWORD at 0x04.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 2}, {0x06, 2}, {0x08, 4}, {0x0C, 4}};
constexpr CHAR8 LABELS[] = "VendorId\0DeviceId\0RcrbCapabilities\0RcrbControl";
// One DWORD more than the table covers: RcrbControl ends at 16, and the last 4 bytes are counted
// but not printed.
constexpr UINTN STRUCTURE_SIZE = 20;

}  // namespace

UINTN DecodeRcrbHeader(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  RCRB\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
