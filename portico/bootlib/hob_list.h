// The hand-off blocks the platform's early phase left for the boot manager
// (UEFI Platform Initialization 1.8, volume 3): the boot mode and the memory
// use the previous boot recorded. Firmware without a HOB list has neither.
#pragma once

#include "platform/uefi/base.h"

constexpr UINT32 BOOT_WITH_FULL_CONFIGURATION = 0x00;
constexpr UINT32 BOOT_WITH_DEFAULT_SETTINGS = 0x04;
constexpr UINT32 BOOT_IN_RECOVERY_MODE = 0x20;

// The boot mode of the hand-off information block; full configuration
// without a HOB list.
UINT32 PlatformBootMode();

// The data of the first GUID extension block of that GUID, and its size;
// nullptr without one.
const UINT8* FindGuidHob(const EFI_GUID& Guid, UINTN* Size);
