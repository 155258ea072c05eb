// Secondary PCI Express (0x0019): link control 3, lane error status, and
// one equalization control register of two bytes per lane of the link's
// maximum width.
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}, {0x08, 4}};
constexpr CHAR8 LABELS[] = "LinkControl3\0LaneErrorStatus";
constexpr UINTN EQUALIZATION = 0x0C;
constexpr UINTN EQUALIZATION_INDENT = 8;

}  // namespace

UINTN DecodeSecondaryPcie(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Secondary PCI Express Extended Capability\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  const UINTN Size = 2 * static_cast<UINTN>(Capability.MaximumLinkWidth);
  (void)PrintAscii("    EqualizationControl:\r\n");
  DumpExtendedBytes(Capability, EQUALIZATION, Size, EQUALIZATION_INDENT);
  return EQUALIZATION + Size;
}
