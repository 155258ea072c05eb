#include "shell/commands/smbios/smbios_output.h"

#include "platform/runtime/str16.h"

namespace {

// Characters taken per write.
constexpr UINTN TEXT_CHUNK = 64;

}  // namespace

// Written as text, the table's strings never act as formats or mark-ups.
void PrintTableText(const CHAR8* Text) {
  CHAR16 Chunk[TEXT_CHUNK + 1];
  while (*Text != '\0') {
    UINTN Used = 0;
    for (; Used < TEXT_CHUNK && *Text != '\0'; ++Used, ++Text) {
      const auto Char = static_cast<UINT8>(*Text);
      Chunk[Used] = Char >= 0x20 && Char < 0x7F ? static_cast<CHAR16>(Char) : u'.';
    }
    Chunk[Used] = u'\0';
    (void)PrintText(Chunk);
  }
}

void PrintLabel(const CHAR8* Label) {
  const UINTN Length = AsciiStrLen(Label);
  const BOOLEAN Separated = Length != 0 && (Label[Length - 1] == ' ' || Label[Length - 1] == '\n');
  SmbiosPrint(Separated ? "%a" : "%a ", Label);
}
