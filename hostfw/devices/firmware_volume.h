// The firmware volume the host's built-in drivers come from: a handle
// Fv(<guid>) with Firmware Volume 2, which answers the user-interface section
// of each driver file, so images loaded "from flash" have their names.
#pragma once

#include <string>

#include "platform/uefi/base.h"

namespace hostfw {

// The volume's GUID, which its device-path node carries.
inline constexpr EFI_GUID HOST_FIRMWARE_VOLUME_GUID = {
    0x8c8ce578, 0x8a3d, 0x4f1c, {0x99, 0x35, 0x89, 0x61, 0x85, 0xc3, 0x2d, 0xd3}};

// Installs the volume once (later calls find it) and registers its removal
// for UninstallDevices; nullptr when it cannot be installed.
EFI_HANDLE FirmwareVolume();
// Puts a file with this user-interface name in the volume.
void AddVolumeFile(const EFI_GUID& File, const std::u16string& Name);

}  // namespace hostfw
