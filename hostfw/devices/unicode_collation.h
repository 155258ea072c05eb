// Unicode collation (UEFI 2.10, 19.1): one implementation behind version 2
// ("en") and version 1 ("eng").
#pragma once

#include "platform/uefi/protocols/unicode_collation.h"

namespace hostfw {

// The operations themselves, shared by both protocol instances and tested directly.
INTN CollationCompare(const CHAR16* A, const CHAR16* B);
// '*' any run (empty too), '?' any one character, '[...]' one character of a
// set of characters and ranges ("[a-z0-9_]"); all case-insensitive. Any other
// character matches itself regardless of case. A set without its ']' matches
// nothing.
bool CollationMatch(const CHAR16* String, const CHAR16* Pattern);
void CollationToFat(const CHAR16* String, UINTN FatSize, CHAR8* Fat, bool* Substituted);
// Stops at FatSize characters or a NUL, and terminates String: it holds
// FatSize + 1 characters, as every firmware's FatToStr writes them.
void CollationFromFat(UINTN FatSize, const CHAR8* Fat, CHAR16* String);

}  // namespace hostfw
