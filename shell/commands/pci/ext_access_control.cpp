// Access Control Services (0x000D): capability and control, and the egress
// control vector when the port has one (capability bit 5), of as many bits
// as bits 15:8 say (0 for 256), in whole DWORDs.
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 2}, {0x06, 2}};
constexpr CHAR8 LABELS[] = "AcsCapability\0AcsControl";
constexpr UINTN VECTOR = 0x08;
constexpr UINT64 EGRESS_CONTROL = 0x20;

}  // namespace

UINTN DecodeAccessControl(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  ACS\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  if (!Capability.Has(0x04, 2)) return Capability.Available();
  const UINT64 AcsCapability = Capability.Read(0x04, 2);
  if ((AcsCapability & EGRESS_CONTROL) == 0) return VECTOR;
  UINTN Bits = AcsCapability >> 8 & 0xFF;
  if (Bits == 0) Bits = 256;
  const UINTN Bytes = (Bits + 31) / 32 * 4;
  for (UINTN Byte = 0; Byte < Bytes && Capability.Has(VECTOR + Byte, 1); ++Byte)
    (void)PrintAscii("    EgressControlVectorByte[%x]    %02x\r\n", static_cast<UINT32>(Byte + 1),
                     static_cast<UINT32>(Capability.Read(VECTOR + Byte, 1)));
  return VECTOR + Bytes;
}
