// Whether a network interface has a cable in, as its Simple Network mode
// tells.
#pragma once

#include "platform/uefi/base.h"

enum MEDIA_STATE : UINT8 { MEDIA_UNKNOWN, MEDIA_PRESENT, MEDIA_DISCONNECTED };

// Unknown when the interface has no Simple Network or cannot detect media.
MEDIA_STATE InterfaceMediaState(EFI_HANDLE Nic);
