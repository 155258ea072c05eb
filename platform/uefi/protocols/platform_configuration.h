// The platform's configuration database: fixed settings of the platform read
// by token number. The firmware provides it; a boot manager reads a few
// tokens and writes one back (the boot discovery policy).
#pragma once

#include "platform/uefi/base.h"

struct PLATFORM_CONFIGURATION_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x11b34006, 0xd85b, 0x4d0a, {0xa2, 0x90, 0xd5, 0xa5, 0x71, 0x31, 0x0e, 0xf7}};
  VOID(EFIAPI* SetSku)(UINTN SkuId);
  UINT8(EFIAPI* Get8)(UINTN TokenNumber);
  UINT16(EFIAPI* Get16)(UINTN TokenNumber);
  UINT32(EFIAPI* Get32)(UINTN TokenNumber);
  UINT64(EFIAPI* Get64)(UINTN TokenNumber);
  VOID*(EFIAPI* GetPtr)(UINTN TokenNumber);
  BOOLEAN(EFIAPI* GetBool)(UINTN TokenNumber);
  UINTN(EFIAPI* GetSize)(UINTN TokenNumber);
  EFI_STATUS(EFIAPI* Set8)(UINTN TokenNumber, UINT8 Value);
  EFI_STATUS(EFIAPI* Set16)(UINTN TokenNumber, UINT16 Value);
  EFI_STATUS(EFIAPI* Set32)(UINTN TokenNumber, UINT32 Value);
  EFI_STATUS(EFIAPI* Set64)(UINTN TokenNumber, UINT64 Value);
  EFI_STATUS(EFIAPI* SetBool)(UINTN TokenNumber, BOOLEAN Value);
};
static_assert(sizeof(PLATFORM_CONFIGURATION_PROTOCOL) == 104);
static_assert(__builtin_offsetof(PLATFORM_CONFIGURATION_PROTOCOL, GetBool) == 48);
static_assert(__builtin_offsetof(PLATFORM_CONFIGURATION_PROTOCOL, Set32) == 80);

// The tokens a boot manager reads.
constexpr UINTN PLATFORM_TOKEN_BOOT_DISCOVERY_POLICY = 1;  // UINT32
constexpr UINTN PLATFORM_TOKEN_TEST_KEY_PRESENT = 2;       // BOOLEAN
constexpr UINTN PLATFORM_TOKEN_BOOT_TIMEOUT = 3;           // UINT16 seconds
