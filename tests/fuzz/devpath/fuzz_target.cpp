// The device-path fuzz target. Every input is read two ways: as a binary device
// path of exactly its size (validation, every text form, the utilities), and as
// device-path text (parsing, then the text of the result parsed again). Faults
// are left to the sanitizers; broken promises of the library abort:
//  - the complete text of a well-formed path reads back to the same bytes;
//  - pool memory made by one input is freed by the end of it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "devpath/devpath.h"
#include "tests/fuzz/devpath/pool_only_firmware.h"

namespace {

[[noreturn]] void Broken(const char* What) {
  std::fprintf(stderr, "fuzz: %s\n", What);
  std::abort();
}

bool SameBytes(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right) {
  const UINTN Size = GetDevicePathSize(Left);
  return Size == GetDevicePathSize(Right) && std::memcmp(Left, Right, Size) == 0;
}

std::string Narrow(const CHAR16* Text) {
  std::string Out;
  for (; *Text != 0; ++Text) Out += *Text < 0x80 ? static_cast<char>(*Text) : '?';
  return Out;
}

bool HasNodeInEveryInstance(const CHAR16* Text) {
  const std::u16string View(Text);
  return !View.empty() && View.front() != u',' && View.back() != u',' && View.find(u",,") == std::u16string::npos;
}

void ExerciseBinary(const EFI_DEVICE_PATH_PROTOCOL* Path, size_t Size) {
  for (int Switches = 0; Switches < 4; ++Switches) {
    CHAR16* Text = ConvertDevicePathToTextBounded(Path, Size, (Switches & 1) != 0, (Switches & 2) != 0);
    if (Text == nullptr) Broken("no text for a binary input");
    FreePool(Text);
  }
  UINTN PathSize = 0;
  if (EFI_ERROR(ValidateDevicePath(Path, Size, &PathSize))) return;
  if (GetDevicePathSize(Path) != PathSize) Broken("validated size and path size differ");

  CHAR16* Text = ConvertDevicePathToText(Path, FALSE, FALSE);
  EFI_DEVICE_PATH_PROTOCOL* Again = nullptr;
  const EFI_STATUS Status = ConvertTextToDevicePath(Text, &Again);
  // The text form has no way to write an instance without nodes (a path of only
  // an end node, or two end nodes in a row): such paths have no text to check.
  if (HasNodeInEveryInstance(Text) && (EFI_ERROR(Status) || !SameBytes(Path, Again))) {
    std::fprintf(stderr, "fuzz: text \"%s\", input", Narrow(Text).c_str());
    for (UINTN I = 0; I < PathSize; ++I) std::fprintf(stderr, " %02X", reinterpret_cast<const UINT8*>(Path)[I]);
    std::fprintf(stderr, "\n");
    Broken("complete text does not read back to the same bytes");
  }
  FreePool(Again);
  FreePool(Text);

  EFI_DEVICE_PATH_PROTOCOL* Copy = DuplicateDevicePath(Path);
  (void)IsDevicePathMultiInstance(Copy);
  const EFI_DEVICE_PATH_PROTOCOL* Cursor = Copy;
  while (Cursor != nullptr) {
    UINTN InstanceSize = 0;
    EFI_DEVICE_PATH_PROTOCOL* Instance = GetNextDevicePathInstance(&Cursor, &InstanceSize);
    EFI_DEVICE_PATH_PROTOCOL* Joined = AppendDevicePath(Instance, Copy);
    (void)CompareDevicePaths(Joined, Instance);
    FreePool(Joined);
    FreePool(Instance);
  }
  FreePool(Copy);
}

void ExerciseText(const uint8_t* Data, size_t Size) {
  std::u16string Text(Data, Data + Size);
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  if (EFI_ERROR(ConvertTextToDevicePath(Text.c_str(), &Path))) {
    if (Path != nullptr) Broken("a refused text left a path");
    return;
  }
  if (ValidateDevicePath(Path, GetDevicePathSize(Path)) != EFI_SUCCESS) Broken("parsed path is not well formed");
  CHAR16* Complete = ConvertDevicePathToText(Path, FALSE, FALSE);
  EFI_DEVICE_PATH_PROTOCOL* Again = nullptr;
  if (EFI_ERROR(ConvertTextToDevicePath(Complete, &Again)) || !SameBytes(Path, Again)) {
    Broken("text of a parsed path does not read back to it");
  }
  FreePool(Again);
  FreePool(Complete);
  FreePool(Path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Bound = (BindPoolOnlyFirmware(), true);
  (void)Bound;
  const size_t Outstanding = OutstandingPoolBlocks();
  // An exact-size copy, so that a read past the input is a sanitizer report.
  std::unique_ptr<uint8_t[]> Copy(new uint8_t[Size == 0 ? 1 : Size]);
  if (Size != 0) std::memcpy(Copy.get(), Data, Size);
  if (Size != 0) ExerciseBinary(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Copy.get()), Size);
  ExerciseText(Copy.get(), Size);
  if (OutstandingPoolBlocks() != Outstanding) Broken("pool memory leaked");
  return 0;
}
