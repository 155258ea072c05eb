// The "PlatformLang" variable: the language chosen for the platform, as an
// RFC 4646 code; and "PlatformLangCodes", the ';'-separated codes it may be.
#pragma once

#include "platform/uefi/base.h"

// New ASCII strings the caller frees, always terminated; nullptr when the
// variable is absent or cannot be read.
CHAR8* ReadPlatformLanguage();
CHAR8* ReadPlatformLanguageCodes();
