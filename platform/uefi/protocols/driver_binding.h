// Driver Binding protocol (UEFI 2.10, 11.1).
#pragma once

#include "platform/uefi/protocols/device_path.h"

// Attaches a driver to controllers and detaches it again. Supported tests a controller without
// leaving it changed, Start takes it over after a successful test, and Stop undoes Start.
struct EFI_DRIVER_BINDING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x18a031ab, 0xb443, 0x4d1a, {0xa5, 0xc0, 0x0c, 0x09, 0x26, 0x1e, 0x9f, 0x71}};
  EFI_STATUS(EFIAPI* Supported)(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                EFI_DEVICE_PATH_PROTOCOL* RemainingDevicePath);
  EFI_STATUS(EFIAPI* Start)(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                            EFI_DEVICE_PATH_PROTOCOL* RemainingDevicePath);
  // With NumberOfChildren at 0 the controller itself is stopped; otherwise just the listed
  // children are.
  EFI_STATUS(EFIAPI* Stop)(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE ControllerHandle, UINTN NumberOfChildren,
                           EFI_HANDLE* ChildHandleBuffer);
  UINT32 Version;  // higher versions are tried first by ConnectController
  EFI_HANDLE ImageHandle;
  // May differ from ImageHandle when one image installs several bindings.
  EFI_HANDLE DriverBindingHandle;
};
static_assert(sizeof(EFI_DRIVER_BINDING_PROTOCOL) == 48);
static_assert(__builtin_offsetof(EFI_DRIVER_BINDING_PROTOCOL, Stop) == 16);
// Version ends at 28; padding brings ImageHandle to 32.
static_assert(__builtin_offsetof(EFI_DRIVER_BINDING_PROTOCOL, Version) == 24);
static_assert(__builtin_offsetof(EFI_DRIVER_BINDING_PROTOCOL, ImageHandle) == 32);
static_assert(__builtin_offsetof(EFI_DRIVER_BINDING_PROTOCOL, DriverBindingHandle) == 40);
