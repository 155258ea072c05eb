// The boot manager page: every boot option that is not hidden, in BootOrder's
// order with legacy options grouped by device type, each with its device path
// as help; choosing one boots it.
#pragma once

#include "platform/uefi/base.h"

EFI_STATUS SetUpBootManager();
void TearDownBootManager();
