// Ctrl-C (user break) and Ctrl-S (halt output) through key notifications.
#pragma once

#include "platform/uefi/base.h"

// Registers the four Ctrl-C forms. EFI_NOT_FOUND when the console has no
// Simple Text Input Ex (the caller reports it and goes on).
EFI_STATUS RegisterBreakKeys();
// The same for the four Ctrl-S forms.
EFI_STATUS RegisterHaltKeys();
// Unregisters whatever of the eight registrations exist.
void UnregisterControlKeys();
