// A sample driver that manages nothing (its Supported refuses every
// controller) and whose image can be unloaded: its Unload takes every
// protocol it installed off again. Its image's debug directory points past
// the end of the image, as a damaged image's would.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallIdleDriver();

}  // namespace hostfw
