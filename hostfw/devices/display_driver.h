// A sample display driver: it manages display controllers (PCI class 03,
// PCI I/O opened by driver and exclusively), creates one output child with
// Graphics Output (four modes, one of which QueryMode refuses) and EDID
// Discovered and Active, and carries version 1 of Driver Configuration and
// Driver Diagnostics, Component Name 2 (English, German) and Driver
// Supported EFI Version.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallDisplayDriver();

}  // namespace hostfw
