/*
 * Keeps one firmware volume that maps file GUIDs to display names. AddVolumeFile creates the
 * volume on first use through FirmwareVolume and stores a name in it; ReadSection is the call that
 * gives names back, and the other file operations find nothing or refuse. All of them share
 * gVolume, which exists from a successful installation until the uninstall action runs.
 */
#include "hostfw/devices/firmware_volume.h"

#include <cstring>
#include <map>
#include <vector>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "platform/uefi/protocols/firmware_volume2.h"

namespace hostfw {

namespace {

// The order has no meaning beyond being consistent, which is all the map needs to find equal
// GUIDs.
struct GUID_LESS {
  bool operator()(const EFI_GUID& A, const EFI_GUID& B) const { return std::memcmp(&A, &B, sizeof(A)) < 0; }
};

struct VOLUME {
  EFI_FIRMWARE_VOLUME2_PROTOCOL Protocol;
  std::vector<UINT8> DevicePath;
  std::map<EFI_GUID, std::u16string, GUID_LESS> Names;
  EFI_HANDLE Handle = nullptr;
};

VOLUME* gVolume = nullptr;

EFI_STATUS EFIAPI GetVolumeAttributes(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, EFI_FV_ATTRIBUTES* Attributes) {
  if (Attributes == nullptr) return EFI_INVALID_PARAMETER;
  *Attributes = 0;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI SetVolumeAttributes(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, EFI_FV_ATTRIBUTES*) {
  return EFI_ACCESS_DENIED;
}
EFI_STATUS EFIAPI ReadFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, const EFI_GUID*, VOID**, UINTN*, EFI_FV_FILETYPE*,
                           EFI_FV_FILE_ATTRIBUTES*, UINT32*) {
  return EFI_NOT_FOUND;
}

// Only user-interface sections are kept: the images themselves live in the
// host program.
EFI_STATUS EFIAPI ReadSection(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, const EFI_GUID* File, EFI_SECTION_TYPE Type,
                              UINTN Instance, VOID** Buffer, UINTN* BufferSize, UINT32* AuthenticationStatus) {
  if (File == nullptr || Buffer == nullptr || BufferSize == nullptr || AuthenticationStatus == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  auto Found = gVolume->Names.find(*File);
  if (Found == gVolume->Names.end() || Type != EFI_SECTION_USER_INTERFACE || Instance != 0) return EFI_NOT_FOUND;
  // The size is in bytes and includes the terminating zero: a name of three characters takes (3 +
  // 1) * 2 = 8.
  const UINTN Size = (Found->second.size() + 1) * sizeof(char16_t);
  *AuthenticationStatus = 0;
  // A null *Buffer asks for memory from the pool, which the caller then owns; otherwise
  // *BufferSize states the room in the caller's buffer.
  if (*Buffer == nullptr) {
    EFI_STATUS Status = BootServices()->AllocatePool(EfiBootServicesData, Size, Buffer);
    if (EFI_ERROR(Status)) return Status;
  } else if (*BufferSize < Size) {
    // As much as fits is copied before *BufferSize is overwritten with the full size. The cut text
    // has no terminator, which is why the result is a warning.
    std::memcpy(*Buffer, Found->second.c_str(), *BufferSize);
    *BufferSize = Size;
    return EFI_WARN_BUFFER_TOO_SMALL;
  }
  std::memcpy(*Buffer, Found->second.c_str(), Size);
  *BufferSize = Size;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI WriteFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, UINT32, EFI_FV_WRITE_POLICY,
                            EFI_FV_WRITE_FILE_DATA*) {
  return EFI_WRITE_PROTECTED;
}
EFI_STATUS EFIAPI GetNextFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, VOID*, EFI_FV_FILETYPE*, EFI_GUID*,
                              EFI_FV_FILE_ATTRIBUTES*, UINTN*) {
  return EFI_NOT_FOUND;
}
EFI_STATUS EFIAPI GetInfo(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, const EFI_GUID*, UINTN*, VOID*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI SetInfo(const EFI_FIRMWARE_VOLUME2_PROTOCOL*, const EFI_GUID*, UINTN, const VOID*) {
  return EFI_UNSUPPORTED;
}

}  // namespace

EFI_HANDLE FirmwareVolume() {
  if (gVolume != nullptr) return gVolume->Handle;
  auto* Volume = new VOLUME{};
  Volume->Protocol = {GetVolumeAttributes, SetVolumeAttributes, ReadFile, ReadSection, WriteFile,
                      GetNextFile,         GetInfo,             SetInfo,  0,           nullptr};
  Volume->DevicePath = PATH_BUILDER().FirmwareVolume(HOST_FIRMWARE_VOLUME_GUID).Finish();
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_FIRMWARE_VOLUME2_PROTOCOL::GUID, &Volume->Protocol},
                                               {&EFI_DEVICE_PATH_PROTOCOL::GUID, Volume->DevicePath.data()}};
  if (EFI_ERROR(InstallProtocols(&Volume->Handle, Entries))) {
    delete Volume;
    return nullptr;
  }
  // gVolume is set after the installation succeeds, so a failed attempt leaves it null and the
  // next call tries again.
  gVolume = Volume;
  AtUninstall([Volume, Entries] {
    (void)UninstallProtocols(Volume->Handle, Entries);
    delete Volume;
    // Clearing the pointer lets a later FirmwareVolume call install a fresh, empty volume.
    gVolume = nullptr;
  });
  return Volume->Handle;
}

void AddVolumeFile(const EFI_GUID& File, const std::u16string& Name) {
  // The call installs the volume if needed. A GUID already present gets the new name, and without
  // a volume the name is dropped.
  if (FirmwareVolume() != nullptr) gVolume->Names[File] = Name;
}

}  // namespace hostfw
