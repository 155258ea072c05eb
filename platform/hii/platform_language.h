// The "PlatformLang" variable: the language chosen for the platform, as an
// RFC 4646 code.
#pragma once

#include "platform/uefi/base.h"

// A new ASCII string the caller frees, always terminated; nullptr when the
// variable is absent or cannot be read.
CHAR8* ReadPlatformLanguage();
