// Images (UEFI 2.10, 7.4): host images are ELF shared objects that export
// EfiMain and EfiImageSubsystem. Each load copies the bytes to a private file
// and dlopen()s that, so every loaded image has globals of its own.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostfw/core/device_path_nodes.h"
#include "hostfw/core/handles.h"
#include "platform/uefi/protocols/loaded_image.h"

namespace hostfw {

constexpr uint16_t EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION = 10;
constexpr uint16_t EFI_IMAGE_SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER = 11;
constexpr uint16_t EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER = 12;

// Images that are not host objects but a description of what an image does
// (the boot targets of the test devices): the handler gives their entry
// point, which finds the description at its loaded image's ImageBase, or
// nullptr when Bytes are not of its kind.
using SCRIPTED_IMAGE_HANDLER = EFI_IMAGE_ENTRY_POINT (*)(const std::vector<uint8_t>& Bytes);
void SetScriptedImageHandler(SCRIPTED_IMAGE_HANDLER Handler);

class IMAGES {
 public:
  IMAGES(HANDLE_DATABASE& Handles, MEMORY& Memory, EVENTS& Events, EFI_SYSTEM_TABLE* SystemTable);
  IMAGES(const IMAGES&) = delete;
  IMAGES& operator=(const IMAGES&) = delete;
  ~IMAGES();

  // The firmware's own image handle (a loaded image with no file): the parent
  // of the first image and the agent of HandleProtocol.
  EFI_HANDLE FirmwareImage() const { return Firmware; }

  EFI_STATUS LoadImage(BOOLEAN BootPolicy, EFI_HANDLE Parent, EFI_DEVICE_PATH_PROTOCOL* DevicePath, void* Source,
                       UINTN SourceSize, EFI_HANDLE* ImageHandle);
  EFI_STATUS StartImage(EFI_HANDLE ImageHandle, UINTN* ExitDataSize, CHAR16** ExitData);
  EFI_STATUS Exit(EFI_HANDLE ImageHandle, EFI_STATUS ExitStatus, UINTN ExitDataSize, CHAR16* ExitData);
  EFI_STATUS UnloadImage(EFI_HANDLE ImageHandle);

  size_t LoadedCount() const { return Images.size(); }

 private:
  struct IMAGE {
    EFI_HANDLE Handle = nullptr;
    EFI_LOADED_IMAGE_PROTOCOL Loaded{};
    DEVICE_PATH_BYTES FilePath;
    DEVICE_PATH_BYTES FullPath;
    void* Library = nullptr;  // nullptr for a scripted image
    std::vector<uint8_t> Script;  // a scripted image's bytes, at its ImageBase
    // The package list a host image exports as EfiHiiPackageList, as a PE
    // image carries it in its .hii resource section; nullptr when none.
    void* HiiPackages = nullptr;
    std::string PrivatePath;
    EFI_IMAGE_ENTRY_POINT Entry = nullptr;
    uint16_t Subsystem = 0;
    bool Started = false;
    std::jmp_buf* ExitJump = nullptr;
    EFI_STATUS ExitStatus = EFI_SUCCESS;
    UINTN ExitDataSize = 0;
    CHAR16* ExitData = nullptr;
  };

  IMAGE* Find(EFI_HANDLE Handle) const;
  EFI_STATUS ReadFromDevicePath(EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN BootPolicy, std::vector<uint8_t>& Bytes,
                                EFI_HANDLE& Device, EFI_DEVICE_PATH_PROTOCOL*& FilePart);
  EFI_STATUS ReadFromLoadFile(EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN BootPolicy, std::vector<uint8_t>& Bytes,
                              EFI_HANDLE& Device, EFI_DEVICE_PATH_PROTOCOL*& FilePart);
  bool ReadFromMemoryPath(const EFI_DEVICE_PATH_PROTOCOL* Path, std::vector<uint8_t>& Bytes) const;
  void RememberMemoryImage(const EFI_DEVICE_PATH_PROTOCOL* Path, std::vector<uint8_t>&& Bytes);
  EFI_STATUS Instantiate(IMAGE& Image, const std::vector<uint8_t>& Bytes);
  EFI_STATUS Enter(EFI_HANDLE ImageHandle, IMAGE* Image);
  void Release(EFI_HANDLE Handle);

  HANDLE_DATABASE& Handles;
  MEMORY& Memory;
  EVENTS& Events;
  EFI_SYSTEM_TABLE* SystemTable;
  EFI_HANDLE Firmware = nullptr;
  EFI_LOADED_IMAGE_PROTOCOL FirmwareLoaded{};
  std::map<EFI_HANDLE, std::unique_ptr<IMAGE>> Images;
  std::vector<EFI_HANDLE> Running;  // innermost last
  // Images handed over in memory under a memory-mapped device path. The bytes
  // stay where the path says for the firmware's lifetime, so the path alone
  // loads the image again (a shell starting a nested copy of itself).
  std::vector<std::pair<DEVICE_PATH_BYTES, std::vector<uint8_t>>> MemoryImages;
};

}  // namespace hostfw
