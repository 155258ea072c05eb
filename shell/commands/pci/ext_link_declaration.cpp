// Root Complex Link Declaration (0x0005): the element's description, then
// its link entries of 16 bytes each from offset 0x10 (a description and a
// 64-bit link address).
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr UINTN FIRST_ENTRY = 0x10;
constexpr UINTN ENTRY_SIZE = 16;

}  // namespace

UINTN DecodeLinkDeclaration(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  Link Declaration\r\n");
  if (!Capability.Has(0x04, 4)) return Capability.Available();
  const UINT64 Description = Capability.Read(0x04, 4);
  PrintExtendedValue("ElementSelfDescription", Description, 8);
  const UINTN Entries = Description >> 8 & 0xFF;
  for (UINTN Entry = 0; Entry < Entries; ++Entry) {
    const UINTN At = FIRST_ENTRY + Entry * ENTRY_SIZE;
    if (!Capability.Has(At, ENTRY_SIZE)) break;
    (void)PrintAscii("    LinkEntry[%x] Description      %08x\r\n    LinkEntry[%x] Address          %016lx\r\n",
                     static_cast<UINT32>(Entry + 1), static_cast<UINT32>(Capability.Read(At, 4)),
                     static_cast<UINT32>(Entry + 1), Capability.Read(At + 8, 8));
  }
  return FIRST_ENTRY + Entries * ENTRY_SIZE;
}
