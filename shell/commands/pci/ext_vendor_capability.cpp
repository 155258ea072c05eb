// Vendor-Specific (0x000B): its header gives its length (bits 31:20).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}};
constexpr CHAR8 LABELS[] = "VendorSpecificHeader";

}  // namespace

UINTN DecodeVendorSpecific(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  VendorSpecific\r\n");
  if (!Capability.Has(0x04, 4)) return Capability.Available();
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  // The length fills the top 12 bits, so a header of 0x01810001 gives 0x018, or 24 bytes; it is
  // returned just as the device reports it.
  return static_cast<UINTN>(Capability.Read(0x04, 4) >> 20);
}
