// TPH Requester (0x0017): capability and control, and the steering tag
// table when the capability structure holds it (ST Table Location, bits
// 10:9, is 01b): ST Table Size + 1 entries (bits 26:16) of two bytes.
#include "shell/commands/pci/pcie_extended_view.h"
#include "shell/lib/print.h"

namespace {

constexpr EXTENDED_REGISTER REGISTERS[] = {{0x04, 4}, {0x08, 4}};
constexpr CHAR8 LABELS[] = "TphRequesterCapability\0TphRequesterControl";
constexpr UINTN TABLE = 0x0C;
constexpr UINT64 TABLE_IN_CAPABILITY = 1;
constexpr UINTN TABLE_INDENT = 8;

}  // namespace

UINTN DecodeTphRequester(const EXTENDED_CAPABILITY& Capability) {
  (void)PrintAscii("  TPH\r\n");
  PrintExtendedRegisters(Capability, REGISTERS, LABELS);
  if (!Capability.Has(0x04, 4)) return Capability.Available();
  const UINT64 Requester = Capability.Read(0x04, 4);
  const UINTN TableSize = (Requester >> 9 & 3) == TABLE_IN_CAPABILITY ? 2 * ((Requester >> 16 & 0x7FF) + 1) : 0;
  (void)PrintAscii("    TphTable (optional):\r\n");
  DumpExtendedBytes(Capability, TABLE, TableSize, TABLE_INDENT);
  return TABLE + TableSize;
}
