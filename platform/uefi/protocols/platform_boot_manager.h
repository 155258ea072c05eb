// The platform's boot-manager hook: a platform may replace the list of
// automatic boot options a boot manager made for its devices (add network
// options it knows of, drop devices it never boots, rename some).
#pragma once

#include "platform/uefi/protocols/device_path.h"

// One boot option as it crosses the hook: the caller's records stay the
// caller's; every part of an updated array is pool memory the caller frees
// (each record's Description, FilePath and OptionalData, then the array).
struct PLATFORM_BOOT_OPTION {
  UINTN OptionNumber;  // 0x10000: none yet
  UINT32 Attributes;
  CHAR16* Description;
  EFI_DEVICE_PATH_PROTOCOL* FilePath;
  UINT8* OptionalData;
  UINT32 OptionalDataSize;
};
static_assert(sizeof(PLATFORM_BOOT_OPTION) == 48);
static_assert(__builtin_offsetof(PLATFORM_BOOT_OPTION, OptionalDataSize) == 40);

struct PLATFORM_BOOT_MANAGER_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xaa17add4, 0x756c, 0x460d, {0x94, 0xb8, 0x43, 0x88, 0xd7, 0xfb, 0x3e, 0x59}};
  UINT64 Revision;
  // EFI_SUCCESS with the list to use instead; any error keeps the caller's.
  EFI_STATUS(EFIAPI* RefreshAllBootOptions)(const PLATFORM_BOOT_OPTION* Options, UINTN Count,
                                            PLATFORM_BOOT_OPTION** Updated, UINTN* UpdatedCount);
};
static_assert(sizeof(PLATFORM_BOOT_MANAGER_PROTOCOL) == 16);
static_assert(__builtin_offsetof(PLATFORM_BOOT_MANAGER_PROTOCOL, RefreshAllBootOptions) == 8);
