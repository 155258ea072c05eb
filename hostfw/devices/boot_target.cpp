/*
 * Lets small text files be loaded and started like EFI applications. InstallBootTargets registers
 * BootTargetOf, which parses a file's bytes only to decide whether it is a target and then hands
 * out BootTargetEntry. That one entry point serves every target: when started, it finds its text
 * again through the Loaded Image protocol, parses it anew, logs, prints and returns the scripted
 * result.
 */
#include "hostfw/devices/boot_target.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "devpath/devpath.h"
#include "hostfw/core/firmware.h"
#include "hostfw/core/firmware_log.h"
#include "hostfw/core/host_services.h"
#include "hostfw/core/images.h"
#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace hostfw {

namespace {

// The line end belongs to the match, so the first line must end in a bare LF, though later lines
// may end in CR LF.
constexpr std::string_view MAGIC = "uefi-host boot target\n";

// The defaults stand for absent keys; an empty ExitData or Print means there is nothing to return
// or print.
struct TARGET {
  EFI_STATUS Status = EFI_SUCCESS;
  std::u16string ExitData;
  std::u16string Print;
};

// False for a file that is not a boot target.
bool ParseTarget(std::string_view Text, TARGET* Target) {
  if (Text.substr(0, MAGIC.size()) != MAGIC) return false;
  Text.remove_prefix(MAGIC.size());
  while (!Text.empty()) {
    const size_t End = Text.find('\n');
    std::string_view Line = Text.substr(0, End);
    Text.remove_prefix(End == std::string_view::npos ? Text.size() : End + 1);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    if (Line.empty()) continue;
    // Splits at the first '=', so a value may contain more of them. An unknown key or a line
    // without '=' rejects the whole file; a repeated key overwrites the earlier value.
    const size_t Equals = Line.find('=');
    if (Equals == std::string_view::npos) return false;
    const std::string_view Key = Line.substr(0, Equals);
    const std::string Value(Line.substr(Equals + 1));
    if (Key == "status") {
      if (!ParseStatusName(Value, &Target->Status)) return false;
    } else if (Key == "exit-data") {
      Target->ExitData = FromUtf8(Value);
    } else if (Key == "print") {
      Target->Print = FromUtf8(Value + "\r\n");
    } else {
      return false;
    }
  }
  return true;
}

// Options count as text only if their size is even, the last unit is NUL and no earlier one is
// below 0x20. Bytes 61 00 62 00 00 00 give "ab"; without the final two they are shown as
// hexadecimal.
std::string LoadOptionsText(const EFI_LOADED_IMAGE_PROTOCOL& Loaded) {
  if (Loaded.LoadOptions == nullptr || Loaded.LoadOptionsSize == 0) return "no load options";
  const auto* Bytes = static_cast<const UINT8*>(Loaded.LoadOptions);
  const size_t Size = Loaded.LoadOptionsSize;
  std::u16string Text;
  bool IsText = Size % 2 == 0 && Size >= 2;
  for (size_t I = 0; IsText && I < Size; I += 2) {
    const char16_t Char = static_cast<char16_t>(Bytes[I] | (Bytes[I + 1] << 8));
    if (I + 2 == Size) {
      IsText = Char == 0;
    } else {
      IsText = Char >= 0x20;
      Text.push_back(Char);
    }
  }
  if (IsText) return "load options \"" + ToUtf8(Text) + "\"";
  std::string Hex = "load options";
  for (size_t I = 0; I < Size; ++I) {
    char Byte[4];
    std::snprintf(Byte, sizeof(Byte), " %02x", Bytes[I]);
    Hex += Byte;
  }
  return Hex;
}

std::string PathText(EFI_HANDLE Image) {
  void* Interface = nullptr;
  if (EFI_ERROR(SystemTable()->BootServices->HandleProtocol(Image, &EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL::GUID,
                                                            &Interface)) ||
      Interface == nullptr) {
    return "(no path)";
  }
  CHAR16* Text = ConvertDevicePathToText(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface), FALSE, FALSE);
  if (Text == nullptr) return "(no path)";
  // Copied first, because the converted text is a pool buffer that is freed on the next line.
  std::u16string Path(reinterpret_cast<const char16_t*>(Text));
  (void)SystemTable()->BootServices->FreePool(Text);
  return ToUtf8(Path);
}

EFI_STATUS EFIAPI BootTargetEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* System) {
  void* Interface = nullptr;
  if (EFI_ERROR(System->BootServices->HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::GUID, &Interface))) {
    return EFI_LOAD_ERROR;
  }
  const auto& Loaded = *static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  TARGET Target;
  if (!ParseTarget(std::string_view(static_cast<const char*>(Loaded.ImageBase), Loaded.ImageSize), &Target)) {
    return EFI_LOAD_ERROR;
  }
  FirmwareLog("boot target " + PathText(ImageHandle) + " started, " + LoadOptionsText(Loaded));
  if (!Target.Print.empty()) {
    (void)System->ConOut->OutputString(System->ConOut, reinterpret_cast<const CHAR16*>(Target.Print.c_str()));
  }
  // Exit data can only be passed through Exit; without any, a plain return is enough.
  if (Target.ExitData.empty()) return Target.Status;
  // Size is in bytes and includes the terminating NUL: "ab" takes 6.
  const UINTN Size = (Target.ExitData.size() + 1) * sizeof(char16_t);
  void* Data = nullptr;
  // If the pool is exhausted, the scripted status is still returned, only without its data.
  if (EFI_ERROR(System->BootServices->AllocatePool(EfiBootServicesData, Size, &Data))) return Target.Status;
  std::memcpy(Data, Target.ExitData.c_str(), Size);
  // Data is not freed here: under UEFI the exit data goes to the caller of StartImage, who frees
  // it.
  return System->BootServices->Exit(ImageHandle, Target.Status, Size, static_cast<CHAR16*>(Data));
}

// The parsed TARGET is dropped, since an entry point cannot carry it; nullptr says the file is no
// boot target.
EFI_IMAGE_ENTRY_POINT BootTargetOf(const std::vector<uint8_t>& Bytes) {
  TARGET Target;
  const std::string_view Text(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
  return ParseTarget(Text, &Target) ? BootTargetEntry : nullptr;
}

}  // namespace

void InstallBootTargets() { SetScriptedImageHandler(BootTargetOf); }

}  // namespace hostfw
