// Building strings with the formatter.
#pragma once

#include "platform/runtime/var_args.h"
#include "platform/uefi/base.h"

// A new pool string holding String (nullptr counts as empty) followed by the
// formatted text, or nullptr when memory runs out. String is left unchanged
// and stays the caller's to free. The result has no length limit.
CHAR16* AppendFormatted(const CHAR16* String, const CHAR16* Format, ...);
CHAR16* AppendFormattedV(const CHAR16* String, const CHAR16* Format, VA_LIST Marker);
