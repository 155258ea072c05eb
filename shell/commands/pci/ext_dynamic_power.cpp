// Dynamic Power Allocation (0x0016): its registers, then one allocation byte
// for each substate from 0 to Substate_Max (capability bits 4:0).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}, {0x08, 4}, {0x0C, 2}, {0x0E, 2}};
constexpr CHAR8 LABELS[] = "DpaCapability\0DpaLatencyIndicator\0DpaStatus\0DpaControl";
constexpr UINTN ALLOCATION_ARRAY = 0x10;

}  // namespace

UINTN DecodeDynamicPowerAllocation(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  DPA\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  // Without the capability register the number of substates is unknown, so what is available
  // counts as the size.
  if (!Capability.Has(0x04, 4)) return Capability.Available();
  // The field holds the highest substate, not a count: 0 means one allocation byte, 0x1F means 32.
  const UINTN Substates = (Capability.Read(0x04, 4) & 0x1F) + 1;
  for (UINTN Substate = 0; Substate < Substates && Capability.Has(ALLOCATION_ARRAY + Substate, 1); ++Substate)
    (void)PrintAscii("    DpaPowerAllocationArray[%x]    %02x\r\n", static_cast<UINT32>(Substate),
                     static_cast<UINT32>(Capability.Read(ALLOCATION_ARRAY + Substate, 1)));
  // The declared size, even if the loop stopped early for lack of data: a highest substate of 7
  // gives 0x10 + 8 = 0x18.
  return ALLOCATION_ARRAY + Substates;
}
