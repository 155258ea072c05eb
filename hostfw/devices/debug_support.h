// Debug Support on a handle of its own, as a platform's debug agent installs
// it; the instruction set it reports is SampleData()'s.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallDebugSupport();

}  // namespace hostfw
