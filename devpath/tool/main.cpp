// devpath: device paths between binary files and their text, for tests, the fuzz
// corpus and a person looking at a boot option.
//
//   devpath to-text FILE [--display-only] [--shortcuts]
//   devpath from-text TEXT OUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devpath/devpath.h"
#include "hostfw/core/firmware.h"
#include "platform/runtime/firmware.h"

namespace {

// Exit status 2 marks a wrong command line, apart from the 1 returned when the work itself fails.
int Usage() {
  std::fprintf(stderr,
               "usage: devpath to-text FILE [--display-only] [--shortcuts]\n"
               "       devpath from-text TEXT OUT\n");
  return 2;
}

// Each CHAR16 is encoded on its own as one, two or three bytes. U+00E9 takes the middle branch:
// 0xC0 | 3 gives C3, then 0x80 | 0x29 gives A9.
std::string ToUtf8(const CHAR16* Text) {
  std::string Out;
  for (; *Text != 0; ++Text) {
    const char32_t C = *Text;
    if (C < 0x80) {
      Out += static_cast<char>(C);
    } else if (C < 0x800) {
      Out += static_cast<char>(0xC0 | (C >> 6));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Out += static_cast<char>(0xE0 | (C >> 12));
      Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

// Latin-1 is enough for device-path text; other bytes are refused by the parser anyway.
std::u16string FromUtf8(const char* Text) {
  std::u16string Out;
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text);
  // The tests for a zero byte ahead keep a cut-off sequence from stepping over the terminator.
  for (size_t I = 0; Bytes[I] != 0; ++I) {
    unsigned char B = Bytes[I];
    if (B < 0x80) {
      Out += static_cast<char16_t>(B);
    } else if ((B & 0xE0) == 0xC0 && Bytes[I + 1] != 0) {
      Out += static_cast<char16_t>(((B & 0x1F) << 6) | (Bytes[I + 1] & 0x3F));
      ++I;
    } else if ((B & 0xF0) == 0xE0 && Bytes[I + 1] != 0 && Bytes[I + 2] != 0) {
      Out += static_cast<char16_t>(((B & 0x0F) << 12) | ((Bytes[I + 1] & 0x3F) << 6) | (Bytes[I + 2] & 0x3F));
      I += 2;
    } else {
      // One question mark stands for each byte that fits no branch above, so a four-byte sequence
      // such as F0 9F 98 80 becomes four of them.
      Out += u'?';
    }
  }
  return Out;
}

int ToText(int Argc, char** Argv) {
  if (Argc < 3) return Usage();
  BOOLEAN DisplayOnly = FALSE;
  BOOLEAN Shortcuts = FALSE;
  // Options start at index 3, after the command and the file name. An unknown one ends the run
  // before the file is opened.
  for (int I = 3; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--display-only") == 0) {
      DisplayOnly = TRUE;
    } else if (std::strcmp(Argv[I], "--shortcuts") == 0) {
      Shortcuts = TRUE;
    } else {
      return Usage();
    }
  }
  std::ifstream File(Argv[2], std::ios::binary);
  if (!File) {
    std::fprintf(stderr, "devpath: cannot read %s\n", Argv[2]);
    return 1;
  }
  std::vector<unsigned char> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  // An empty file has no node header to read, and data() of an empty vector may be null.
  if (Bytes.empty()) {
    std::fprintf(stderr, "devpath: %s is empty\n", Argv[2]);
    return 1;
  }
  const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.data());
  CHAR16* Text = ConvertDevicePathToTextBounded(Path, Bytes.size(), DisplayOnly, Shortcuts);
  if (Text == nullptr) {
    std::fprintf(stderr, "devpath: out of memory\n");
    return 1;
  }
  std::printf("%s\n", ToUtf8(Text).c_str());
  FreePool(Text);
  UINTN Size = 0;
  // The check comes after the print, so a malformed path still shows its text but the tool exits
  // with 1.
  if (EFI_ERROR(ValidateDevicePath(Path, Bytes.size(), &Size))) {
    std::fprintf(stderr, "devpath: %s is not a well-formed device path\n", Argv[2]);
    return 1;
  }
  // Trailing bytes are only reported; the exit status stays 0.
  if (Size != Bytes.size()) {
    std::fprintf(stderr, "devpath: %zu bytes after the end of the path in %s\n", Bytes.size() - Size, Argv[2]);
  }
  return 0;
}

int FromText(int Argc, char** Argv) {
  if (Argc != 4) return Usage();
  const std::u16string Text = FromUtf8(Argv[2]);
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  const EFI_STATUS Status = ConvertTextToDevicePath(Text.c_str(), &Path);
  if (EFI_ERROR(Status)) {
    std::fprintf(stderr, "devpath: cannot convert the text: %s\n", hostfw::StatusName(Status).c_str());
    return 1;
  }
  // The size is read from the path's own nodes, so it must be taken before FreePool.
  const UINTN Size = GetDevicePathSize(Path);
  std::ofstream Out(Argv[3], std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Path), static_cast<std::streamsize>(Size));
  FreePool(Path);
  // A failed open leaves the stream in an error state that the write does not clear, so testing
  // here catches it after Path is already released.
  if (!Out) {
    std::fprintf(stderr, "devpath: cannot write %s\n", Argv[3]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 2) return Usage();
  std::string Error;
  auto Firmware = hostfw::FIRMWARE::Create(hostfw::FIRMWARE_CONFIG{}, Error);
  if (!Firmware) {
    std::fprintf(stderr, "devpath: %s\n", Error.c_str());
    return 1;
  }
  // Binding comes before the dispatch because both commands release pool memory through FreePool.
  // Firmware lives until main returns, past the last such use.
  BindFirmware(nullptr, Firmware->SystemTable());
  if (std::strcmp(Argv[1], "to-text") == 0) return ToText(Argc, Argv);
  if (std::strcmp(Argv[1], "from-text") == 0) return FromText(Argc, Argv);
  return Usage();
}
