// Service Binding protocols (UEFI 2.10, 11.7): one layout, a GUID per service.
#pragma once

#include "platform/uefi/base.h"

// Has no GUID of its own: each service installs it under the service's GUID.
struct EFI_SERVICE_BINDING_PROTOCOL {
  // *ChildHandle NULL makes a new handle; the child protocol is installed on it.
  EFI_STATUS(EFIAPI* CreateChild)(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* ChildHandle);
  EFI_STATUS(EFIAPI* DestroyChild)(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE ChildHandle);
};
static_assert(sizeof(EFI_SERVICE_BINDING_PROTOCOL) == 16);

struct EFI_IP4_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xc51711e7, 0xb4bf, 0x404a, {0xbf, 0xb8, 0x0a, 0x04, 0x8e, 0xf1, 0xff, 0xe4}};
};
static_assert(sizeof(EFI_IP4_SERVICE_BINDING_PROTOCOL) == 16);

struct EFI_IP6_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xec835dd3, 0xfe0f, 0x617b, {0xa6, 0x21, 0xb3, 0x50, 0xc3, 0xe1, 0x33, 0x88}};
};
static_assert(sizeof(EFI_IP6_SERVICE_BINDING_PROTOCOL) == 16);
