/*
 * Converts text between UTF-8 and 16-bit characters, one character at a time. The whole-string
 * functions loop over AppendUtf8 and NextUtf8 and keep no state. Bad input does not stop a
 * conversion: it yields a replacement character and decoding goes on.
 */
#include "hostfw/devices/utf8.h"

namespace hostfw {

namespace {
constexpr CHAR16 REPLACEMENT = 0xFFFD;
}

void AppendUtf8(std::string& Out, CHAR16 Char) {
  UINT32 Code = Char;
  if (Code >= 0xD800 && Code <= 0xDFFF) Code = REPLACEMENT;
  if (Code < 0x80) {
    Out.push_back(static_cast<char>(Code));
  } else if (Code < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (Code >> 6)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  } else {
    // For example U+20AC becomes E2 82 AC.
    Out.push_back(static_cast<char>(0xE0 | (Code >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  }
}

std::string ToUtf8(std::u16string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (CHAR16 Char : Text) AppendUtf8(Out, Char);
  return Out;
}

// *Offset must be below Text.size(), since the lead byte is read unchecked. It grows on each path,
// which is what ends the loop in FromUtf8.
CHAR16 NextUtf8(std::string_view Text, size_t* Offset) {
  auto Byte = [&](size_t I) { return static_cast<UINT8>(Text[I]); };
  size_t I = *Offset;
  UINT8 Lead = Byte(I);
  size_t Length = Lead < 0x80             ? 1
                  : (Lead & 0xE0) == 0xC0 ? 2
                  : (Lead & 0xF0) == 0xE0 ? 3
                  : (Lead & 0xF8) == 0xF0 ? 4
                                          : 0;
  if (Length == 0 || I + Length > Text.size()) {
    *Offset = I + 1;
    return REPLACEMENT;
  }
  UINT32 Code = Length == 1 ? Lead : Length == 2 ? (Lead & 0x1Fu) : Length == 3 ? (Lead & 0x0Fu) : (Lead & 0x07u);
  for (size_t K = 1; K < Length; ++K) {
    // Stops at the byte that does not fit, so that it is decoded afresh: E2 41 42 gives U+FFFD,
    // 'A', 'B'.
    if ((Byte(I + K) & 0xC0) != 0x80) {
      *Offset = I + K;
      return REPLACEMENT;
    }
    Code = (Code << 6) | (Byte(I + K) & 0x3Fu);
  }
  *Offset = I + Length;
  if (Code > 0xFFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return REPLACEMENT;
  return static_cast<CHAR16>(Code);
}

std::u16string FromUtf8(std::string_view Text) {
  std::u16string Out;
  size_t Offset = 0;
  while (Offset < Text.size()) Out.push_back(NextUtf8(Text, &Offset));
  return Out;
}

}  // namespace hostfw
