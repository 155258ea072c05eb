// The interpretation of a function's common header: identity, command and
// status bits, revision, BIST, timers, header type and class.
#pragma once

#include "shell/commands/pci/pci_capability_walk.h"

void PrintPciHeader(const UINT8 (&Header)[PCI_HEADER_SIZE]);
