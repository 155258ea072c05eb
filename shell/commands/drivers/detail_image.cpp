// The loaded-image detail: the image's name (its user-interface name when it
// came from a firmware volume) and, verbose, every field with the PDB file
// its debug directory names.
#include "devpath/devpath.h"
#include "platform/uefi/protocols/firmware_volume2.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "shell/commands/drivers/detail_text.h"
#include "shell/commands/drivers/pdb_name.h"
#include "shell/commands/drivers/protocol_details.h"
#include "shell/lib/protocol_name_formats.h"

namespace {

constexpr UINT8 MEDIA_PIWG_FW_FILE_DP = 0x06;

// The UEFI memory types 0 to 13 and the end marker 16; other values have no
// name and print as the formatter's text for a missing string.
const CHAR16* MemoryTypeName(EFI_MEMORY_TYPE Type) {
  static constexpr const CHAR16* NAMES[] = {
      u"EfiReservedMemoryType",  u"EfiLoaderCode",         u"EfiLoaderData",
      u"EfiBootServicesCode",    u"EfiBootServicesData",   u"EfiRuntimeServicesCode",
      u"EfiRuntimeServicesData", u"EfiConventionalMemory", u"EfiUnusableMemory",
      u"EfiACPIReclaimMemory",   u"EfiACPIMemoryNVS",      u"EfiMemoryMappedIO",
      u"EfiMemoryMappedIOPortSpace", u"EfiPalCode"};
  const auto Value = static_cast<UINTN>(Type);
  if (Value < sizeof(NAMES) / sizeof(NAMES[0])) return NAMES[Value];
  return Value == 16 ? u"EfiMaxMemoryType" : nullptr;
}

// The user-interface section of the image's file in the firmware volume of
// its device, when its path is a firmware-volume file node.
CHAR16* VolumeFileName(const EFI_LOADED_IMAGE_PROTOCOL& Image) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = Image.FilePath;
  if (Path == nullptr || DevicePathType(Path) != MEDIA_DEVICE_PATH ||
      DevicePathSubType(Path) != MEDIA_PIWG_FW_FILE_DP || DevicePathNodeLength(Path) < 4 + sizeof(EFI_GUID)) {
    return nullptr;
  }
  auto* Volume = PeekProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(Image.DeviceHandle);
  if (Volume == nullptr) return nullptr;
  EFI_GUID File;
  CopyMem(&File, reinterpret_cast<const UINT8*>(Path) + 4, sizeof(File));
  VOID* Section = nullptr;
  UINTN Size = 0;
  UINT32 Authentication = 0;
  if (EFI_ERROR(Volume->ReadSection(Volume, &File, EFI_SECTION_USER_INTERFACE, 0, &Section, &Size, &Authentication)) ||
      Section == nullptr) {
    return nullptr;
  }
  // The section is the volume's word for how long it is: the name ends
  // inside it, whatever its bytes say.
  POOL_PTR<CHAR16> Raw(static_cast<CHAR16*>(Section));
  return StrnDup(Raw.Get(), Size / sizeof(CHAR16));
}

}  // namespace

CHAR16* LoadedImageDetail(EFI_HANDLE Handle, BOOLEAN Verbose) {
  auto* Image = PeekProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Handle);
  if (Image == nullptr) return nullptr;
  POOL_PTR<CHAR16> Name(VolumeFileName(*Image));
  POOL_PTR<CHAR16> PathText(ConvertDevicePathToText(Image->FilePath, TRUE, TRUE));
  if (!Verbose) {
    if (Name) return Name.Release();
    return PathText.Release();
  }
  DETAIL_TEXT Text;
  if (Name) Text.Add(STR_PN_IMAGE_NAME, Name.Get());
  Text.Add(STR_PN_IMAGE_FIELDS, static_cast<UINTN>(Image->Revision), Image->ParentHandle, Image->SystemTable,
           Image->DeviceHandle, PathText.Get(), FindPdbFileName(Image->ImageBase, Image->ImageSize),
           static_cast<UINTN>(Image->LoadOptionsSize), Image->LoadOptions, Image->ImageBase, Image->ImageSize,
           MemoryTypeName(Image->ImageCodeType), MemoryTypeName(Image->ImageDataType),
           reinterpret_cast<VOID*>(Image->Unload));
  return Text.Release();
}
