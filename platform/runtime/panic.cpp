#include "platform/runtime/panic.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

[[noreturn]] void Panic(const char* File, int Line, const char* What) {
  // Print through the firmware's own console: the shell's output layers may be the
  // very thing that broke. ASCII is widened one character at a time so that no
  // buffer has to be allocated.
  if (gST != nullptr && gST->ConOut != nullptr) {
    CHAR16 One[2] = {0, 0};
    auto Put = [&](const char* Text) {
      for (; *Text != '\0'; ++Text) {
        One[0] = static_cast<CHAR16>(static_cast<unsigned char>(*Text));
        gST->ConOut->OutputString(gST->ConOut, One);
      }
    };
    Put("\r\nPANIC: ");
    Put(What);
    Put(" at ");
    Put(File);
    char Digits[12];
    int Count = 0;
    unsigned Value = static_cast<unsigned>(Line);
    do {
      Digits[Count++] = static_cast<char>('0' + Value % 10);
      Value /= 10;
    } while (Value != 0 && Count < 11);
    Put(":");
    while (Count > 0) {
      One[0] = static_cast<CHAR16>(Digits[--Count]);
      gST->ConOut->OutputString(gST->ConOut, One);
    }
    Put("\r\n");
  }
  if (gBS != nullptr) {
    gBS->Exit(gImageHandle, EFI_ABORTED, 0, nullptr);
  }
  __builtin_trap();
}
