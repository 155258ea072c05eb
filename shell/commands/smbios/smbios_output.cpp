#include "shell/commands/smbios/smbios_output.h"

#include "platform/runtime/str16.h"

namespace {

// Characters taken per print call; a "%" takes two places ("^%").
constexpr UINTN TEXT_CHUNK = 64;

}  // namespace

void PrintTableText(const CHAR8* Text) {
  CHAR16 Chunk[2 * TEXT_CHUNK + 1];
  while (*Text != '\0') {
    UINTN Used = 0;
    for (UINTN Taken = 0; Taken < TEXT_CHUNK && *Text != '\0'; ++Taken, ++Text) {
      const auto Char = static_cast<UINT8>(*Text);
      if (Char == '%') Chunk[Used++] = u'^';
      Chunk[Used++] = Char >= 0x20 && Char < 0x7F ? static_cast<CHAR16>(Char) : u'.';
    }
    Chunk[Used] = u'\0';
    SmbiosPrint(u"%s", Chunk);
  }
}

void PrintLabel(const CHAR8* Label) {
  const UINTN Length = AsciiStrLen(Label);
  const BOOLEAN Separated = Length != 0 && (Label[Length - 1] == ' ' || Label[Length - 1] == '\n');
  SmbiosPrint(Separated ? u"%a" : u"%a ", Label);
}
