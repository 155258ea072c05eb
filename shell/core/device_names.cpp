/*
 * Finds a readable name for a device handle, first from drivers and then from its device path.
 * ShellGetDeviceName tries the sources its flags allow; NameFromDrivers asks the device's own
 * drivers and then those of its parents, and AskDriver puts the question to each through the newer
 * or the older component-name protocol. The first name found travels back up as a new string.
 */
#include "shell/core/device_names.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/hii/best_language.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/protocol_peek.h"

namespace {

// What the component-name protocol of Driver calls Controller (or its Child),
// version 2 first, in the driver's best language for Language.
template <typename PROTOCOL>
CHAR16* AskComponentName(EFI_HANDLE Driver, LANGUAGE_LIST Kind, EFI_HANDLE Controller, EFI_HANDLE Child,
                         const CHAR8* Language, bool* Present) {
  auto* ComponentName = PeekProtocol<PROTOCOL>(Driver);
  if (ComponentName == nullptr) return nullptr;
  *Present = true;
  // The two protocol versions write their language lists differently, so Kind tells BestLanguage
  // how to read this one. Without a result the driver is not asked.
  POOL_PTR<CHAR8> Best(BestLanguage(ComponentName->SupportedLanguages, Kind, Language));
  CHAR16* Name = nullptr;
  if (!Best || EFI_ERROR(ComponentName->GetControllerName(ComponentName, Controller, Child, Best.Get(), &Name)) ||
      Name == nullptr) {
    return nullptr;
  }
  // The driver keeps its own string; the caller gets a copy it can free.
  return StrDup(Name);
}

CHAR16* AskDriver(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child, const CHAR8* Language) {
  bool Present = false;
  CHAR16* Name = AskComponentName<EFI_COMPONENT_NAME2_PROTOCOL>(Driver, LANGUAGE_LIST::RFC4646, Controller, Child,
                                                                Language, &Present);
  // Present, not Name, decides: a driver that has version 2 but gives no name for this controller
  // is not asked again through the older protocol.
  if (Present) return Name;
  return AskComponentName<EFI_COMPONENT_NAME_PROTOCOL>(Driver, LANGUAGE_LIST::ISO639, Controller, Child, Language,
                                                       &Present);
}

// The first name a driver of Controller gives it (or its Child).
CHAR16* NameFromDriversOf(EFI_HANDLE Controller, EFI_HANDLE Child, const CHAR8* Language) {
  UINTN Count = 0;
  EFI_HANDLE* Drivers = nullptr;
  if (EFI_ERROR(GetRelatedHandles(nullptr, Controller, REL_DRIVER_BINDING | REL_DEVICE_DRIVER, &Count, &Drivers))) {
    return nullptr;
  }
  // Owner frees the handle array on each way out, also when the loop returns early with a name.
  POOL_PTR<EFI_HANDLE> Owner(Drivers);
  for (UINTN I = 0; I < Count; ++I) {
    if (CHAR16* Name = AskDriver(Drivers[I], Controller, Child, Language)) return Name;
  }
  return nullptr;
}

CHAR16* NameFromDrivers(EFI_HANDLE Device, const CHAR8* Language) {
  if (CHAR16* Name = NameFromDriversOf(Device, nullptr, Language)) return Name;
  // A child is named by the drivers of the controllers it came from.
  UINTN Count = 0;
  EFI_HANDLE* Parents = nullptr;
  if (EFI_ERROR(GetRelatedHandles(nullptr, Device, REL_PARENT, &Count, &Parents))) return nullptr;
  POOL_PTR<EFI_HANDLE> Owner(Parents);
  for (UINTN I = 0; I < Count; ++I) {
    // Here the parent is the controller and Device its child, so the driver is asked to name the
    // child and not the parent.
    if (CHAR16* Name = NameFromDriversOf(Parents[I], Device, Language)) return Name;
  }
  return nullptr;
}

}  // namespace

EFI_STATUS EFIAPI ShellGetDeviceName(EFI_HANDLE DeviceHandle, EFI_SHELL_DEVICE_NAME_FLAGS Flags, CHAR8* Language,
                                     CHAR16** BestDeviceName) {
  if (BestDeviceName == nullptr || DeviceHandle == nullptr ||
      (Flags & (EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME | EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH)) == 0) {
    return EFI_INVALID_PARAMETER;
  }
  *BestDeviceName = nullptr;
  if ((Flags & EFI_SHELL_DEVICE_NAME_USE_COMPONENT_NAME) != 0) {
    *BestDeviceName = NameFromDrivers(DeviceHandle, Language);
  }
  // Runs when only the device path was asked for, or when both flags are set and no driver gave a
  // name.
  if (*BestDeviceName == nullptr && (Flags & EFI_SHELL_DEVICE_NAME_USE_DEVICE_PATH) != 0) {
    VOID* Interface = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(DeviceHandle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) {
      *BestDeviceName = ConvertDevicePathToText(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Interface), TRUE, TRUE);
    }
  }
  return *BestDeviceName == nullptr ? EFI_NOT_FOUND : EFI_SUCCESS;
}
