// Virtual Channel (0x0002) and Multi-Function Virtual Channel (0x0008): the
// port's registers, then the resources of VC0 and of each extended VC.
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER PORT_REGISTERS[] = {{0x04, 4}, {0x08, 4}, {0x0C, 2}, {0x0E, 2}};
constexpr CHAR8 PORT_LABELS[] = "PortVcCapability1\0PortVcCapability2\0PortVcControl\0PortVcStatus";

constexpr EXTENDED_REGISTER RESOURCE_REGISTERS[] = {{0x00, 4}, {0x04, 4}, {0x0A, 2}};
constexpr CHAR8 RESOURCE_LABELS[] = "VcResourceCapability\0VcResourceControl\0VcResourceStatus";

constexpr UINTN FIRST_RESOURCE = 0x10;
constexpr UINTN RESOURCE_SIZE = 12;

}  // namespace

UINTN DecodeVirtualChannel(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Virtual (Multi) Channel Capability\r\n");
  if (!Capability.Has(0x04, 8)) return Capability.Available();
  const UINTN ExtendedCount = Capability.Read(0x04, 4) & 0x07;
  PrintExtendedValue("ExtendedVcCount", ExtendedCount, 2);
  PrintExtendedRegisters(Capability, PORT_REGISTERS, PORT_LABELS);
  PrintExtendedValue("VcArbitrationTableOffset", Capability.Read(0x08, 4) >> 24, 2);
  // VC0's resources come first; each extended VC adds one more set.
  for (UINTN Channel = 0; Channel <= ExtendedCount; ++Channel) {
    const UINTN At = FIRST_RESOURCE + Channel * RESOURCE_SIZE;
    if (!Capability.Has(At, RESOURCE_SIZE)) break;
    const EXTENDED_CAPABILITY Resource = {Capability.Space, Capability.Offset + At, Capability.MaximumLinkWidth};
    (void)PrintAscii("  Virtual Channel Capability Extended Item[%x]\r\n", static_cast<UINT32>(Channel));
    PrintExtendedRegisters(Resource, RESOURCE_REGISTERS, RESOURCE_LABELS);
  }
  return FIRST_RESOURCE + (ExtendedCount + 1) * RESOURCE_SIZE;
}
