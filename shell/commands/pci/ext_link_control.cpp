// Root Complex Link Control (0x0006).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// A 32-bit capabilities register, then control and status as the two halves of the next DWORD.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}, {0x08, 2}, {0x0A, 2}};
constexpr CHAR8 LABELS[] = "RootComplexLinkCapabilities\0RootComplexLinkControl\0RootComplexLinkStatus";
// The status register ends the structure: 0x0A + 2 = 12.
constexpr UINTN STRUCTURE_SIZE = 12;

}  // namespace

UINTN DecodeLinkControl(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Link Control\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
