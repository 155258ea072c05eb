/*
 * Reads a tool's help out of its image without running it: the package list on the loaded image's
 * handle goes to the HII database, and its strings are tried until one holds the page. Register
 * fills an IMAGE_STRINGS step by step, and the destructor undoes the steps that were reached, so
 * HelpFromImage needs no cleanup of its own on its return paths.
 */
#include "shell/core/help_from_image.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/core/man_page.h"
#include "shell/lib/hii_text.h"
#include "shell/lib/library_state.h"

namespace {

constexpr EFI_STRING_ID LAST_STRING_ID = 0xFFFE;

// What is set up to read an image's strings, undone in reverse when it goes.
struct IMAGE_STRINGS {
  EFI_HANDLE Image = nullptr;
  EFI_HANDLE DriverHandle = nullptr;
  EFI_DEVICE_PATH_PROTOCOL* DriverPath = nullptr;
  EFI_HII_HANDLE Strings = nullptr;

  IMAGE_STRINGS() = default;
  IMAGE_STRINGS(const IMAGE_STRINGS&) = delete;
  IMAGE_STRINGS& operator=(const IMAGE_STRINGS&) = delete;
  // The strings go before the handle that owns them, and DriverPath is freed only after the
  // protocol whose interface it is has been uninstalled.
  ~IMAGE_STRINGS() {
    if (Strings != nullptr) (void)gHiiDatabase->RemovePackageList(gHiiDatabase, Strings);
    if (DriverHandle != nullptr) {
      (void)gBS->UninstallProtocolInterface(DriverHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, DriverPath);
    }
    FreePool(DriverPath);
    if (Image != nullptr) (void)gBS->UnloadImage(Image);
  }
};

EFI_STATUS Register(IMAGE_STRINGS& Setup, EFI_DEVICE_PATH_PROTOCOL* ImagePath) {
  EFI_STATUS Status = gBS->LoadImage(FALSE, gImageHandle, ImagePath, nullptr, 0, &Setup.Image);
  if (EFI_ERROR(Status)) return Status == EFI_OUT_OF_RESOURCES ? Status : EFI_NOT_FOUND;
  VOID* Interface = nullptr;
  // The firmware puts this protocol on the image handle when the image has an HII resource;
  // without it there are no strings to read.
  Status = gBS->HandleProtocol(Setup.Image, &EFI_HII_PACKAGE_LIST_PROTOCOL::GUID, &Interface);
  if (EFI_ERROR(Status) || Interface == nullptr) return EFI_NOT_FOUND;
  // The database wants a handle with a device path to own the strings.
  Setup.DriverPath = DuplicateDevicePath(ImagePath);
  if (Setup.DriverPath == nullptr) return EFI_OUT_OF_RESOURCES;
  Status = gBS->InstallProtocolInterface(&Setup.DriverHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                         Setup.DriverPath);
  if (EFI_ERROR(Status)) {
    // Nothing was installed, so the destructor must only free the path and not uninstall it.
    Setup.DriverHandle = nullptr;
    return Status;
  }
  return gHiiDatabase->NewPackageList(gHiiDatabase, static_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(Interface),
                                      Setup.DriverHandle, &Setup.Strings);
}

}  // namespace

EFI_STATUS HelpFromImage(const CHAR16* Path, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  if (gEfiShellProtocol == nullptr || gHiiDatabase == nullptr) return EFI_NOT_FOUND;
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> ImagePath(gEfiShellProtocol->GetDevicePathFromFilePath(Path));
  if (!ImagePath) return EFI_NOT_FOUND;
  IMAGE_STRINGS Setup;
  EFI_STATUS Status = Register(Setup, ImagePath.Get());
  if (EFI_ERROR(Status)) return Status;
  for (UINTN Id = 1; Id <= LAST_STRING_ID; ++Id) {
    POOL_PTR<CHAR16> Page(GetHiiString(Setup.Strings, static_cast<EFI_STRING_ID>(Id), nullptr));
    // Identifiers count up from 1, and the first string that cannot be had ends the search.
    if (!Page) return EFI_NOT_FOUND;
    Status = ExtractManPage(Page.Get(), Command, Sections, HelpText);
    // Only EFI_NOT_FOUND leads on to the next string; success and errors such as
    // EFI_OUT_OF_RESOURCES end the loop.
    if (Status != EFI_NOT_FOUND) return Status;
  }
  return EFI_NOT_FOUND;
}
