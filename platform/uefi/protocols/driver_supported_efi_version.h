// Driver Supported EFI Version protocol (UEFI 2.10, 11.6).
#pragma once

#include "platform/uefi/base.h"

struct EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x5c198761, 0x16a8, 0x4e69, {0x97, 0x2c, 0x89, 0xd6, 0x79, 0x54, 0xf8, 0x1d}};
  UINT32 Length;           // of this record
  UINT32 FirmwareVersion;  // the UEFI revision the driver was written for, as in the system table
};
static_assert(sizeof(EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL) == 8);
static_assert(__builtin_offsetof(EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL, FirmwareVersion) == 4);
