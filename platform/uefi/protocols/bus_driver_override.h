// Bus Specific Driver Override protocol (UEFI 2.10, 11.3).
#pragma once

#include "platform/uefi/base.h"

struct EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x3bc1b285, 0x8a15, 0x4a82, {0xaa, 0xbf, 0x4d, 0x7d, 0x13, 0xfb, 0x32, 0x65}};
  // Each call returns the next driver image handle after *DriverImageHandle
  // (NULL starts the walk); EFI_NOT_FOUND ends it.
  EFI_STATUS(EFIAPI* GetDriver)(EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL* This, EFI_HANDLE* DriverImageHandle);
};
static_assert(sizeof(EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL) == 8);
