// Case-insensitive comparison of command, alias, option, mapping and profile
// names, through the Unicode collation protocol chosen at start-up.
#pragma once

#include "platform/uefi/base.h"

INTN CompareNames(const CHAR16* Left, const CHAR16* Right);
inline bool NamesEqual(const CHAR16* Left, const CHAR16* Right) { return CompareNames(Left, Right) == 0; }
