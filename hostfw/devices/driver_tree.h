// The driver tree of the host firmware: a PCI root bridge over the built-in
// configuration-space model, the PCI bus driver, the sample display, network
// and idle drivers, Debug Support, and (when SAMPLE_DATA asks for it) a
// driver that loops the tree; the root bridge is then connected recursively,
// as a boot manager connects its consoles.
#pragma once

#include "hostfw/devices/pci_config_space.h"
#include "hostfw/devices/sample_data.h"

namespace hostfw {

// Space is what the root bridge decodes: BuiltInPciModel(), or a model filled
// from recorded configuration space.
EFI_STATUS InstallDriverTree(const SAMPLE_DATA& Data, PCI_CONFIG_SPACE Space = BuiltInPciModel());

}  // namespace hostfw
