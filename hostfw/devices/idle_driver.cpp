/*
 * Publishes a UEFI driver that binds to no controller: a built-in image whose handle carries a
 * driver binding and a component name protocol. InstallIdleDriver builds the driver on the heap,
 * installs the image first because the binding needs its handle, then the protocols, and hands
 * ownership to gIdle last. Both ways out, Unload and the undo registered with AtUninstall, go
 * through Remove, which clears gIdle so that the later one finds nothing left to free.
 */
#include "hostfw/devices/idle_driver.h"

#include <memory>
#include <vector>

#include "hostfw/devices/builtin_image.h"
#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"

namespace hostfw {

namespace {

constexpr EFI_GUID IDLE_FILE = {0x0d2e4f6a, 0x7c1b, 0x4a93, {0x85, 0x2e, 0x3f, 0x61, 0xb0, 0x9d, 0x47, 0xc8}};

// Entries points at Binding and Name2 in the same object, so an instance must not be moved or
// copied once Entries is filled.
struct IDLE_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_COMPONENT_NAME2_PROTOCOL Name2;
  BUILT_IN_IMAGE Image;
  std::vector<PROTOCOL_ENTRY> Entries;
};

IDLE_DRIVER* gIdle = nullptr;

EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE, EFI_DEVICE_PATH_PROTOCOL*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE, EFI_DEVICE_PATH_PROTOCOL*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE, UINTN, EFI_HANDLE*) { return EFI_DEVICE_ERROR; }

EFI_STATUS EFIAPI GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  if (Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  *Name = const_cast<CHAR16*>(u"Sample Idle Driver");
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE, EFI_HANDLE, const CHAR8*, CHAR16**) {
  return EFI_UNSUPPORTED;
}

void Remove() {
  // The protocols come off before the delete, because their interfaces lie inside the object being
  // freed.
  gIdle->Image.UninstallDriver(gIdle->Entries, nullptr);
  delete gIdle;
  gIdle = nullptr;
}

// What UnloadImage calls: the driver manages nothing, so it can always go.
EFI_STATUS EFIAPI Unload(EFI_HANDLE ImageHandle) {
  // Refuses a repeated unload and a foreign image handle before Remove dereferences gIdle.
  if (gIdle == nullptr || ImageHandle != gIdle->Image.Handle()) return EFI_INVALID_PARAMETER;
  Remove();
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallIdleDriver() {
  auto Driver = std::make_unique<IDLE_DRIVER>();
  EFI_STATUS Status = Driver->Image.Install({u"SampleIdleDxe", IDLE_FILE, "Tessel/HostFirmware/SampleIdleDxe.pdb",
                                             IMAGE_FORMAT::PE32_PLUS, DEBUG_DATA::OUTSIDE, Unload});
  if (EFI_ERROR(Status)) return Status;
  EFI_HANDLE Handle = Driver->Image.Handle();
  Driver->Binding = {Supported, Start, Stop, 0x01, Handle, Handle};
  Driver->Name2 = {GetDriverName, GetControllerName, "en-US"};
  Driver->Entries = {{&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding},
                     {&EFI_COMPONENT_NAME2_PROTOCOL::GUID, &Driver->Name2}};
  Status = Driver->Image.InstallDriver(Driver->Entries);
  if (EFI_ERROR(Status)) return Status;
  gIdle = Driver.release();
  AtUninstall([] {
    // An earlier Unload may already have removed the driver.
    if (gIdle != nullptr) Remove();
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
