// The DXE services table (UEFI Platform Initialization 1.8, volume 2, 7.2):
// found among the configuration tables; a boot manager uses only its
// dispatcher, to load drivers that newly connected devices made available.
#pragma once

#include "platform/uefi/system_table.h"

inline constexpr EFI_GUID DXE_SERVICES_TABLE_GUID = {
    0x05ad34ba, 0x6f02, 0x4214, {0x95, 0x2e, 0x4d, 0xa0, 0x39, 0x8e, 0x2b, 0xb9}};

using DXE_SERVICE = EFI_STATUS(EFIAPI*)();

struct DXE_SERVICES {
  EFI_TABLE_HEADER Hdr;
  // The global coherency domain services, in table order; not called here.
  DXE_SERVICE MemoryAndIoSpace[13];
  // EFI_SUCCESS when it dispatched at least one driver, EFI_NOT_FOUND when
  // there was none to dispatch.
  EFI_STATUS(EFIAPI* Dispatch)();
  DXE_SERVICE Schedule;
  DXE_SERVICE Trust;
  DXE_SERVICE ProcessFirmwareVolume;
  DXE_SERVICE SetMemorySpaceCapabilities;
};
static_assert(__builtin_offsetof(DXE_SERVICES, Dispatch) == 128);
static_assert(sizeof(DXE_SERVICES) == 168);
