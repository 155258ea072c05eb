// The driver tree of the host firmware: a PCI root bridge over the built-in
// configuration-space model, the PCI bus driver, the sample display, network
// and idle drivers, Debug Support, and (when SAMPLE_DATA asks for it) a
// driver that loops the tree; the root bridge is then connected recursively,
// as a boot manager connects its consoles.
#pragma once

#include <vector>

#include "hostfw/devices/pci_config_space.h"
#include "hostfw/devices/sample_data.h"

namespace hostfw {

// Spaces are what the root bridges decode, one root bridge each, installed
// and connected in order: BuiltInPciModel(), or models filled from recorded
// configuration space.
EFI_STATUS InstallDriverTree(const SAMPLE_DATA& Data, std::vector<PCI_CONFIG_SPACE> Spaces = {BuiltInPciModel()});

}  // namespace hostfw
