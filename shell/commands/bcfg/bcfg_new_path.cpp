#include "shell/commands/bcfg/bcfg_new_path.h"

#include "platform/uefi/protocols/loaded_image.h"
#include "shell/commands/bcfg/bcfg_group.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/handle_numbers.h"
#include "shell/lib/library_state.h"
#include "shell/lib/open_matching_files.h"
#include "shell/lib/protocol_peek.h"

namespace {

const EFI_DEVICE_PATH_PROTOCOL* FirstHardDriveNode(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    if (DevicePathType(Node) == MEDIA_DEVICE_PATH && DevicePathSubType(Node) == MEDIA_HARDDRIVE_DP) return Node;
  }
  return nullptr;
}

// A controller in the driver model: some driver manages it or it has a
// parent. Children are only ever known through a managing driver, so a
// handle with children is caught by the first question.
bool IsController(EFI_HANDLE Handle) {
  UINTN Count = 0;
  if (!EFI_ERROR(GetRelatedHandles(nullptr, Handle, REL_DRIVER_BINDING | REL_DEVICE_DRIVER, &Count, nullptr)) &&
      Count != 0) {
    return true;
  }
  return !EFI_ERROR(GetRelatedHandles(nullptr, Handle, REL_PARENT, &Count, nullptr)) && Count != 0;
}

const EFI_DEVICE_PATH_PROTOCOL* OwnPath(EFI_HANDLE Handle) { return PeekProtocol<EFI_DEVICE_PATH_PROTOCOL>(Handle); }

// Where a driver image was loaded from: its device's path, then its file
// path. nullptr when the handle is no image or memory runs out.
EFI_DEVICE_PATH_PROTOCOL* ImagePath(EFI_HANDLE Handle) {
  const auto* Image = PeekProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Handle);
  if (Image == nullptr || Image->FilePath == nullptr) return nullptr;
  return AppendDevicePath(OwnPath(Image->DeviceHandle), Image->FilePath);
}

EFI_HANDLE HandleOf(const BCFG_REQUEST& Request) {
  EFI_HANDLE Handle = IndexToHandle(Request.HandleIndex);
  if (Handle == nullptr) ReportBcfg(STR_BCFG_INVALID_ARGUMENT, u"Handle Number");
  return Handle;
}

SHELL_STATUS CopyOf(const EFI_DEVICE_PATH_PROTOCOL* Source, DEVICE_PATH_PTR* Path) {
  Path->Reset(DuplicateDevicePath(Source));
  return *Path ? SHELL_SUCCESS : SHELL_OUT_OF_RESOURCES;
}

}  // namespace

SHELL_STATUS PathOfFile(const CHAR16* FileName, bool FromHardDrive, DEVICE_PATH_PTR* Path) {
  EFI_SHELL_FILE_INFO* List = nullptr;
  const EFI_STATUS Opened = OpenMatchingFiles(FileName, EFI_FILE_MODE_READ, &List);
  // A failed open can still leave the matches it did open in List.
  SCOPE_EXIT CloseList([&List] { (void)CloseMatchingFiles(&List); });
  if (EFI_ERROR(Opened) || List == nullptr || IsListEmpty(&List->Link)) {
    ReportBcfg(STR_BCFG_CANNOT_OPEN, FileName);
    return SHELL_INVALID_PARAMETER;
  }
  if (List->Link.ForwardLink->ForwardLink != &List->Link) {
    ReportBcfg(STR_BCFG_MANY_FILES, FileName);
    return SHELL_INVALID_PARAMETER;
  }
  const EFI_SHELL_FILE_INFO& File = *BASE_CR(List->Link.ForwardLink, EFI_SHELL_FILE_INFO, Link);
  if (EFI_ERROR(File.Status)) {
    ReportBcfg(STR_BCFG_FILE_NOT_OPEN, FileName);
    return SHELL_INVALID_PARAMETER;
  }
  DEVICE_PATH_PTR Full(gEfiShellProtocol->GetDevicePathFromFilePath(File.FullName));
  if (!Full) {
    ReportBcfg(STR_BCFG_NO_FILE_PATH, File.FullName);
    return SHELL_UNSUPPORTED;
  }
  if (!FromHardDrive) {
    *Path = static_cast<DEVICE_PATH_PTR&&>(Full);
    return SHELL_SUCCESS;
  }
  const EFI_DEVICE_PATH_PROTOCOL* HardDrive = FirstHardDriveNode(Full.Get());
  return HardDrive == nullptr ? SHELL_INVALID_PARAMETER : CopyOf(HardDrive, Path);
}

SHELL_STATUS PathOfHandleToAdd(const BCFG_REQUEST& Request, DEVICE_PATH_PTR* Path) {
  EFI_HANDLE Handle = HandleOf(Request);
  if (Handle == nullptr) return SHELL_INVALID_PARAMETER;
  const EFI_DEVICE_PATH_PROTOCOL* Own = OwnPath(Handle);
  // Any device with a path of its own can be booted: firmware such as
  // U-Boot keeps its devices outside the driver model's records, and a
  // device path is what the boot manager needs.
  if (Request.Target == LOAD_OPTION_TYPE::BOOT) {
    if (Own == nullptr) {
      ReportBcfg(STR_BCFG_NO_DEVICE_PATH, static_cast<UINT32>(Request.HandleIndex));
      return SHELL_INVALID_PARAMETER;
    }
    return CopyOf(Own, Path);
  }
  if (Own != nullptr || IsController(Handle)) {
    ReportBcfg(STR_BCFG_INVALID_ARGUMENT, u"Handle Number");
    return SHELL_INVALID_PARAMETER;
  }
  Path->Reset(ImagePath(Handle));
  return *Path ? SHELL_SUCCESS : SHELL_NOT_FOUND;
}

SHELL_STATUS PathOfHandleToEdit(const BCFG_REQUEST& Request, DEVICE_PATH_PTR* Path) {
  EFI_HANDLE Handle = HandleOf(Request);
  if (Handle == nullptr) return SHELL_INVALID_PARAMETER;
  const bool Boot = Request.Target == LOAD_OPTION_TYPE::BOOT;
  const EFI_DEVICE_PATH_PROTOCOL* Own = OwnPath(Handle);
  if (IsController(Handle) || Own != nullptr) {
    if (!Boot) {
      ReportBcfg(STR_BCFG_INVALID_ARGUMENT, u"Handle should point to driver image.");
      return SHELL_NOT_FOUND;
    }
    return Own == nullptr ? SHELL_SUCCESS : CopyOf(Own, Path);
  }
  if (Boot) {
    ReportBcfg(STR_BCFG_INVALID_ARGUMENT, u"Handle should point to controller.");
    return SHELL_NOT_FOUND;
  }
  Path->Reset(ImagePath(Handle));
  return *Path ? SHELL_SUCCESS : SHELL_NOT_FOUND;
}
