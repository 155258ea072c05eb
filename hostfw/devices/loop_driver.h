// A misbehaving sample driver, installed only when a test asks for it: it
// manages USB controllers (PCI class 0C 03) and opens their PCI I/O on
// behalf of the root bridge they sit behind, so that the root bridge shows
// as a child of its own descendant. Tools that walk the tree must not loop.
#pragma once

#include "platform/uefi/base.h"

namespace hostfw {

EFI_STATUS InstallLoopDriver();

}  // namespace hostfw
