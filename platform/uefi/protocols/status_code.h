// Status Code Runtime protocol (UEFI Platform Initialization 1.8, volume 2,
// 14.2): progress and error codes a boot manager reports to the platform.
#pragma once

#include "platform/uefi/base.h"

using EFI_STATUS_CODE_TYPE = UINT32;
using EFI_STATUS_CODE_VALUE = UINT32;

constexpr EFI_STATUS_CODE_TYPE EFI_PROGRESS_CODE = 0x00000001;
constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_CODE = 0x00000002;
constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_MINOR = 0x40000000;

// Software class, DXE boot-service driver subclass (volume 3, 6.7).
constexpr EFI_STATUS_CODE_VALUE EFI_SOFTWARE_DXE_BS_DRIVER = 0x03050000;
constexpr EFI_STATUS_CODE_VALUE EFI_SW_PC_INPUT_WAIT = 0x00000006;
constexpr EFI_STATUS_CODE_VALUE EFI_SW_PC_USER_SETUP = 0x00000007;
constexpr EFI_STATUS_CODE_VALUE EFI_SW_DXE_BS_PC_READY_TO_BOOT_EVENT = 0x00001001;
constexpr EFI_STATUS_CODE_VALUE EFI_SW_DXE_BS_EC_BOOT_OPTION_LOAD_ERROR = 0x00001002;
constexpr EFI_STATUS_CODE_VALUE EFI_SW_DXE_BS_EC_BOOT_OPTION_FAILED = 0x00001003;
// The platform's own code for "the operating system loader starts".
constexpr EFI_STATUS_CODE_VALUE OS_LOADER_START_PROGRESS = 0x03058001;

// Optional data after the code; nothing here passes any.
struct EFI_STATUS_CODE_DATA {
  UINT16 HeaderSize;
  UINT16 Size;
  EFI_GUID Type;
};
static_assert(sizeof(EFI_STATUS_CODE_DATA) == 20);

struct EFI_STATUS_CODE_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xd2b2b828, 0x0826, 0x48a7, {0xb3, 0xdf, 0x98, 0x3c, 0x00, 0x60, 0x24, 0xf0}};
  EFI_STATUS(EFIAPI* ReportStatusCode)(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value, UINT32 Instance,
                                       const EFI_GUID* CallerId, const EFI_STATUS_CODE_DATA* Data);
};
static_assert(sizeof(EFI_STATUS_CODE_PROTOCOL) == 8);
