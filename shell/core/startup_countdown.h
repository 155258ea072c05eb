// The countdown before startup.nsh: any key runs the script at once, ESC
// skips it.
#pragma once

#include "platform/uefi/base.h"

// TRUE when the script should run (no key, or a key other than ESC).
BOOLEAN RunStartupCountdown(UINTN Seconds, BOOLEAN PollKeys);
