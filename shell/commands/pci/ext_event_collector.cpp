// Root Complex Event Collector Endpoint Association (0x0007).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// The bitmap is the one register after the 4-byte header, printed as a whole and not bit by bit.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}};
constexpr CHAR8 LABELS[] = "AssociationBitmap";
// Header and bitmap, 4 bytes each.
constexpr UINTN STRUCTURE_SIZE = 8;

}  // namespace

UINTN DecodeEventCollector(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Event Collector Endpoint Association\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
