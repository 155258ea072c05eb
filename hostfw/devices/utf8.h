// Conversions between the firmware's UCS-2 text and the host's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/uefi/base.h"

namespace hostfw {

// Appends Char as UTF-8. Lone surrogates (UCS-2 has no pairs) become U+FFFD.
void AppendUtf8(std::string& Out, CHAR16 Char);
std::string ToUtf8(std::u16string_view Text);

// Decodes UTF-8 into UCS-2: characters beyond U+FFFF and malformed bytes become
// U+FFFD.
std::u16string FromUtf8(std::string_view Text);

// Decodes one character at Text[*Offset] and advances *Offset past it.
CHAR16 NextUtf8(std::string_view Text, size_t* Offset);

}  // namespace hostfw
