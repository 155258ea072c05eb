// Driver health before a boot: controllers whose drivers say they need a
// repair are repaired, those that need configuring get their drivers' health
// forms shown, those that need a reconnect are reconnected (and everything
// is looked at again), and one that needs a reboot reboots the machine.
#pragma once

#include "platform/uefi/base.h"

// Depth counts the reconnect rounds; no round starts past depth 10. Within a
// round each controller is repaired or configured at most once, so a driver
// that never gets well cannot hold the boot.
void RunDriverHealth(UINTN Depth);
