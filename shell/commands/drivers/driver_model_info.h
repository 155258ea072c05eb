// The driver-model block dh prints for a handle with -d: the controller's
// drivers, parents and children, and the driver's controllers and their
// children.
#pragma once

#include "platform/uefi/base.h"

void DisplayDriverModelInfo(EFI_HANDLE Handle, const CHAR8* Language);
