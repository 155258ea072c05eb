/*
 * Walks the extended capabilities of a configuration space, prints the values of each known one
 * through its decoder and then dumps its bytes. PrintExtendedCapabilities picks the decoder from
 * KNOWN by ID, and the length the decoder returns sets the size of the dump. Reads go through
 * EXTENDED_CAPABILITY, whose offsets count from the capability's start and not from the start of
 * the space.
 */
#include "shell/commands/pci/pcie_extended_view.h"

#include "platform/runtime/str16.h"
#include "shell/lib/break_request.h"
#include "shell/lib/hex_dump.h"
#include "shell/lib/print.h"

namespace {

using DECODER = UINTN (*)(const EXTENDED_CAPABILITY& Capability);

struct KNOWN_CAPABILITY {
  UINT16 Id;
  DECODER Decode;
};

// Virtual Channel has two IDs, 0x0002 and 0x0008, served by one decoder.
constexpr KNOWN_CAPABILITY KNOWN[] = {
    {0x0001, DecodeAdvancedErrorReporting}, {0x0002, DecodeVirtualChannel},
    {0x0003, DecodeSerialNumber},           {0x0004, DecodePowerBudgeting},
    {0x0005, DecodeLinkDeclaration},        {0x0006, DecodeLinkControl},
    {0x0007, DecodeEventCollector},         {0x0008, DecodeVirtualChannel},
    {0x000A, DecodeRcrbHeader},             {0x000B, DecodeVendorSpecific},
    {0x000D, DecodeAccessControl},          {0x000E, DecodeAlternativeRouting},
    {0x0012, DecodeMulticast},              {0x0015, DecodeResizableBar},
    {0x0016, DecodeDynamicPowerAllocation}, {0x0017, DecodeTphRequester},
    {0x0018, DecodeLatencyTolerance},       {0x0019, DecodeSecondaryPcie},
};

// Wider than the longest register name.
constexpr UINTN LABEL_COLUMN = 38;
constexpr UINTN DUMP_INDENT = 4;

}  // namespace

UINT64 EXTENDED_CAPABILITY::Read(UINTN At, UINTN Size) const {
  UINT64 Value = 0;
  for (UINTN I = Size; I-- > 0;) Value = Value << 8 | Space[Offset + At + I];
  return Value;
}

void PrintExtendedValue(const CHAR8* Label, UINT64 Value, UINTN Digits) {
  (void)PrintAscii("    %-*a%0*lx\r\n", LABEL_COLUMN, Label, Digits, Value);
}

void PrintExtendedRegisters(const EXTENDED_CAPABILITY& Capability, const EXTENDED_REGISTER* Registers, UINTN Count,
                            const CHAR8* Labels) {
  // The label moves on in the loop header, so a register skipped by continue still uses up its
  // name.
  for (UINTN I = 0; I < Count; ++I, Labels += AsciiStrLen(Labels) + 1) {
    const EXTENDED_REGISTER& Register = Registers[I];
    if (!Capability.Has(Register.At, Register.Size)) continue;
    (void)PrintAscii("    %-*a%0*lx\r\n", LABEL_COLUMN, Labels, static_cast<UINTN>(2 * Register.Size),
                     Capability.Read(Register.At, Register.Size));
  }
}

void DumpExtendedBytes(const EXTENDED_CAPABILITY& Capability, UINTN At, UINTN Length, UINTN Indent) {
  // Keeps the subtraction below from wrapping around when At lies past the end.
  if (At > Capability.Available()) return;
  // With the capability at 0xFF0 of 4 KiB, 16 bytes are left, so a length of 0x2C is cut to 16.
  const UINTN Shown = Length < Capability.Available() - At ? Length : Capability.Available() - At;
  if (Shown != 0) (void)HexDump(Indent, Capability.Offset + At, Shown, Capability.Space + Capability.Offset + At);
}

void PrintExtendedCapabilities(const UINT8* Space, UINT32 MaximumLinkWidth, BOOLEAN Filtered, UINT16 OnlyId) {
  BOOLEAN Stopped = FALSE;
  ForEachExtendedCapability(Space, [&](const PCI_EXTENDED_HEADER& Header) {
    // The callback returns nothing and cannot end the walk, so after a break Stopped makes the
    // later calls do nothing.
    if (Stopped || (Filtered && Header.Id != OnlyId)) return;
    if (IsBreakRequested()) {
      Stopped = TRUE;
      return;
    }
    const EXTENDED_CAPABILITY Capability = {Space, Header.Offset, MaximumLinkWidth};
    for (const KNOWN_CAPABILITY& Known : KNOWN) {
      if (Known.Id != Header.Id) continue;
      // Decode runs first, as an argument, so the values appear above the dump.
      DumpExtendedBytes(Capability, 0, Known.Decode(Capability), DUMP_INDENT);
      return;
    }
    (void)PrintAscii("Unknown PCIe extended capability ID (%04xh).  No interpretation available.\r\n",
                     static_cast<UINT32>(Header.Id));
  });
}
