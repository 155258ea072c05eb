// The PCI Express extended capabilities of a function, each with its values
// and a dump of its bytes; every read is bounded by the 4 KiB space.
#pragma once

#include "shell/commands/pci/pci_capability_walk.h"

// One capability as its decoder sees it.
struct EXTENDED_CAPABILITY {
  // The whole configuration space, PCI_CONFIG_SIZE bytes.
  const UINT8* Space;
  UINTN Offset;
  // From the PCI Express capability, for the capabilities sized by it.
  UINT32 MaximumLinkWidth;

  UINTN Available() const { return PCI_CONFIG_SIZE - Offset; }
  // Whether Size bytes at At (from the capability's start) lie in the space.
  BOOLEAN Has(UINTN At, UINTN Size) const { return At <= Available() && Size <= Available() - At; }
  // Little-endian; the caller checks Has.
  UINT64 Read(UINTN At, UINTN Size) const;
};

// A register of a capability: where it is and how many bytes (1, 2, 4, 8).
struct EXTENDED_REGISTER {
  UINT8 At;
  UINT8 Size;
};

// "    Label  value" for each register the space holds, the n-th with the
// n-th label of Labels ("Name\0Name...").
void PrintExtendedRegisters(const EXTENDED_CAPABILITY& Capability, const EXTENDED_REGISTER* Registers, UINTN Count,
                            const CHAR8* Labels);
template <UINTN N>
void PrintExtendedRegisters(const EXTENDED_CAPABILITY& Capability, const EXTENDED_REGISTER (&Registers)[N],
                            const CHAR8* Labels) {
  PrintExtendedRegisters(Capability, Registers, N, Labels);
}
// One value under a label made by the decoder.
void PrintExtendedValue(const CHAR8* Label, UINT64 Value, UINTN Digits);
// Length bytes from At (clipped to the space), as a hexadecimal dump at Indent.
void DumpExtendedBytes(const EXTENDED_CAPABILITY& Capability, UINTN At, UINTN Length, UINTN Indent);

// Each decoder prints its capability's values and returns the bytes the
// capability's structure spans, which are then dumped.
UINTN DecodeAdvancedErrorReporting(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeVirtualChannel(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeSerialNumber(const EXTENDED_CAPABILITY& Capability);
UINTN DecodePowerBudgeting(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeLinkDeclaration(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeLinkControl(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeEventCollector(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeRcrbHeader(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeVendorSpecific(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeAccessControl(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeAlternativeRouting(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeMulticast(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeResizableBar(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeDynamicPowerAllocation(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeTphRequester(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeLatencyTolerance(const EXTENDED_CAPABILITY& Capability);
UINTN DecodeSecondaryPcie(const EXTENDED_CAPABILITY& Capability);

// Every extended capability of Space, or only those with OnlyId when
// Filtered. Stops early when a break is requested.
void PrintExtendedCapabilities(const UINT8* Space, UINT32 MaximumLinkWidth, BOOLEAN Filtered, UINT16 OnlyId);
