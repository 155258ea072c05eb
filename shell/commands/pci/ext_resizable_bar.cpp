// Resizable BAR (0x0015): after the header, a capability and a control
// register for each resizable BAR; the first control register's bits 7:5
// give how many there are.
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x00, 4}, {0x04, 4}};
constexpr CHAR8 LABELS[] = "ResizableBarCapability\0ResizableBarControl";
constexpr UINTN FIRST_ENTRY = 0x04;
constexpr UINTN ENTRY_SIZE = 8;

}  // namespace

UINTN DecodeResizableBar(const EXTENDED_CAPABILITY& Capability) {
  if (!Capability.Has(0x08, 4)) return Capability.Available();
  const UINTN Count = Capability.Read(0x08, 4) >> 5 & 0x07;
  for (UINTN Bar = 0; Bar < Count; ++Bar) {
    const UINTN At = FIRST_ENTRY + Bar * ENTRY_SIZE;
    if (!Capability.Has(At, ENTRY_SIZE)) break;
    (void)PrintAscii("  Resizeable Bar Capability [%x]\r\n", static_cast<UINT32>(Bar + 1));
    PrintExtendedRegisters(EXTENDED_CAPABILITY{Capability.Space, Capability.Offset + At, Capability.MaximumLinkWidth},
                           REGISTERS, LABELS);
  }
  return FIRST_ENTRY + Count * ENTRY_SIZE;
}
