// Multicast (0x0012).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

// Two 16-bit registers, then five of 64 bits, each printed as one value and not as two halves.
constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 2}, {0x06, 2}, {0x08, 8}, {0x10, 8},
                                           {0x18, 8}, {0x20, 8}, {0x28, 8}};
constexpr CHAR8 LABELS[] =
    "MulticastCapability\0MulticastControl\0McBaseAddress\0McReceiveAddress\0McBlockAll\0McBlockUntranslated\0"
    "McOverlayBar";
// 0x30 in hexadecimal, where the 8 bytes of McOverlayBar at 0x28 end.
constexpr UINTN STRUCTURE_SIZE = 48;

}  // namespace

UINTN DecodeMulticast(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  MultiCast Capability\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  return STRUCTURE_SIZE;
}
