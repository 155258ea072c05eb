// Upper and lower case of UCS-2 characters, for the file system's
// case-insensitive names and for Unicode collation: ASCII, Latin-1, Latin
// Extended-A pairs, Greek and Cyrillic basic letters.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/base.h"

namespace hostfw {

CHAR16 ToUpper16(CHAR16 Char);
CHAR16 ToLower16(CHAR16 Char);
std::u16string Upper16(std::u16string_view Text);
bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B);

}  // namespace hostfw
