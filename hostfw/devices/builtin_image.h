// Image handles of the drivers built into the host firmware, as a driver
// loaded from the firmware volume has one: Loaded Image with FvFile(<guid>)
// as its file path and the volume as its device, Loaded Image Device Path,
// and image bytes in PE/COFF or TE form whose debug directory names the
// driver's PDB file, as a build of it would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/loaded_image.h"

namespace hostfw {

enum class IMAGE_FORMAT { PE32_PLUS, TE };

// Where the image's debug directory points.
enum class DEBUG_DATA {
  INSIDE,   // a CodeView entry inside the image naming the PDB file
  OUTSIDE,  // an entry whose data lies past the end of the image
  NONE,     // no debug directory
};

struct BUILT_IN_IMAGE_SPEC {
  std::u16string Name;  // the file's user-interface name in the volume
  EFI_GUID File;
  std::string PdbPath;
  IMAGE_FORMAT Format = IMAGE_FORMAT::PE32_PLUS;
  DEBUG_DATA Debug = DEBUG_DATA::INSIDE;
  // Called by UnloadImage; nullptr: the image cannot be unloaded.
  EFI_STATUS(EFIAPI* Unload)(EFI_HANDLE ImageHandle) = nullptr;
};

class BUILT_IN_IMAGE {
 public:
  // Installs the image's protocols on a new handle.
  EFI_STATUS Install(const BUILT_IN_IMAGE_SPEC& Spec);
  void Uninstall();
  EFI_HANDLE Handle() const { return Handle_; }

  // Puts a driver's protocols on the image's handle in the order given. On
  // failure none of them stays and the image is uninstalled too.
  EFI_STATUS InstallDriver(const std::vector<PROTOCOL_ENTRY>& Protocols);
  // Stops the driver on each controller FirstManaged names until it names
  // none (or a stop fails; an empty function names none), then takes off
  // Protocols and the image.
  void UninstallDriver(const std::vector<PROTOCOL_ENTRY>& Protocols, const std::function<EFI_HANDLE()>& FirstManaged);

 private:
  EFI_LOADED_IMAGE_PROTOCOL Loaded_{};
  std::vector<UINT8> Bytes_;
  std::vector<UINT8> FilePath_;
  std::vector<UINT8> FullPath_;
  EFI_HANDLE Handle_ = nullptr;
};

// The bytes of an image of Format whose debug directory is as Debug says.
std::vector<UINT8> BuildImageBytes(IMAGE_FORMAT Format, DEBUG_DATA Debug, const std::string& PdbPath);

}  // namespace hostfw
