// Numbers of the memory commands' command lines, which are hexadecimal with
// or without "0x".
#pragma once

#include "platform/uefi/base.h"

// FALSE for text that is not a hexadecimal number, has a sign, or does not
// fit in 64 bits.
BOOLEAN ParseHexArgument(const CHAR16* Text, UINT64* Value);
