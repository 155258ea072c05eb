// Alternative Routing-ID Interpretation (0x000E).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// Two 16-bit registers share the DWORD after the 4-byte header, and the labels below follow the
// same order.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 2}, {0x06, 2}};
constexpr CHAR8 LABELS[] = "AriCapability\0AriControl";
// Where AriControl ends: 0x06 + 2.
constexpr UINTN STRUCTURE_SIZE = 8;

}  // namespace

UINTN DecodeAlternativeRouting(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  ARI\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
