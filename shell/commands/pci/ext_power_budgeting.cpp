// Power Budgeting (0x0004).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 1}, {0x08, 4}};
constexpr CHAR8 LABELS[] = "DataSelect\0Data";
// Counts the whole DWORD at 0x0C, though only its first byte is read.
constexpr UINTN STRUCTURE_SIZE = 16;

}  // namespace

UINTN DecodePowerBudgeting(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Power Budgeting\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  // Read apart from the table because only bit 0 is shown; the byte is tested for first, as the
  // capability may be cut short.
  if (Capability.Has(0x0C, 1)) PrintExtendedValue("PowerBudgetCapability", Capability.Read(0x0C, 1) & 1, 2);
  return STRUCTURE_SIZE;
}
