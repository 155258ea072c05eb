// The PCI Express capability structure of a function, register by register
// with each register's explanation.
#pragma once

#include "shell/commands/pci/pci_capability_walk.h"

// The rows of the capability at Offset of the header, up to the end of the
// header: a capability placed near the end has rows the header does not
// hold, which are left out. Stops early when a break is requested.
void PrintPcieCapability(const UINT8 (&Header)[PCI_HEADER_SIZE], UINT8 Offset);

// The maximum link width its Link Capabilities give (bits 9:4), 0 when the
// header does not hold them.
UINT32 PcieMaximumLinkWidth(const UINT8 (&Header)[PCI_HEADER_SIZE], UINT8 Offset);
