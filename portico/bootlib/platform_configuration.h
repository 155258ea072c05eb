// Reading the platform's configuration database (tokens by number), with the
// value a platform without the service has.
#pragma once

#include "platform/uefi/protocols/platform_configuration.h"

// Whether the platform boots with test keys: banner line 5 then warns.
bool PlatformTestKeyPresent();
