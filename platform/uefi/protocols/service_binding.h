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

struct EFI_TCP4_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x00720665, 0x67eb, 0x4a99, {0xba, 0xf7, 0xd3, 0xc3, 0x3a, 0x1c, 0x7c, 0xc9}};
};
static_assert(sizeof(EFI_TCP4_SERVICE_BINDING_PROTOCOL) == 16);

struct EFI_TCP6_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xec20eb79, 0x6c1a, 0x4664, {0x9a, 0x0d, 0xd2, 0xe4, 0xcc, 0x16, 0xd6, 0x64}};
};
static_assert(sizeof(EFI_TCP6_SERVICE_BINDING_PROTOCOL) == 16);
