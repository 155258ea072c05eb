// Device Serial Number (0x0003).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// The eight bytes at 0x04 follow the four-byte capability header, which makes the structure 4 + 8
// = 12 bytes long.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 8}};
constexpr CHAR8 LABELS[] = "SerialNumber";
constexpr UINTN STRUCTURE_SIZE = 12;

}  // namespace

UINTN DecodeSerialNumber(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Serial Number\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
