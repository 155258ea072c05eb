// Driver Health protocol (UEFI 2.10, 11.10).
#pragma once

#include "platform/uefi/base.h"

// Lets a platform ask a driver how its controllers are doing and have it repair them.
// GetHealthStatus stores one of these states and may add messages or a form for the user. When the
// state asks for a repair, the caller runs Repair and then queries the status again, since the new
// state comes only from GetHealthStatus.
enum EFI_DRIVER_HEALTH_STATUS : UINT32 {
  EfiDriverHealthStatusHealthy,
  EfiDriverHealthStatusRepairRequired,
  EfiDriverHealthStatusConfigurationRequired,
  EfiDriverHealthStatusFailed,
  EfiDriverHealthStatusReconnectRequired,
  EfiDriverHealthStatusRebootRequired
};

// MessageList arrays end in an entry whose HiiHandle is NULL.
struct EFI_DRIVER_HEALTH_HII_MESSAGE {
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID StringId;
  UINT64 MessageCode;
};
// StringId ends at byte 10 and 6 bytes of padding put MessageCode at 16, so 16 + 8 = 24 is the
// stride for walking a MessageList.
static_assert(sizeof(EFI_DRIVER_HEALTH_HII_MESSAGE) == 24);
static_assert(__builtin_offsetof(EFI_DRIVER_HEALTH_HII_MESSAGE, StringId) == 8);
static_assert(__builtin_offsetof(EFI_DRIVER_HEALTH_HII_MESSAGE, MessageCode) == 16);

using EFI_DRIVER_HEALTH_REPAIR_NOTIFY = EFI_STATUS(EFIAPI*)(UINTN Value, UINTN Limit);

struct EFI_DRIVER_HEALTH_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x2a534210, 0x9280, 0x41d8, {0xae, 0x79, 0xca, 0xda, 0x01, 0xa2, 0xb1, 0x27}};
  EFI_STATUS(EFIAPI* GetHealthStatus)(EFI_DRIVER_HEALTH_PROTOCOL* This, EFI_HANDLE ControllerHandle,
                                      EFI_HANDLE ChildHandle, EFI_DRIVER_HEALTH_STATUS* HealthStatus,
                                      EFI_DRIVER_HEALTH_HII_MESSAGE** MessageList, EFI_HII_HANDLE* FormHiiHandle);
  EFI_STATUS(EFIAPI* Repair)(EFI_DRIVER_HEALTH_PROTOCOL* This, EFI_HANDLE ControllerHandle, EFI_HANDLE ChildHandle,
                             EFI_DRIVER_HEALTH_REPAIR_NOTIFY RepairNotify);
};
static_assert(sizeof(EFI_DRIVER_HEALTH_PROTOCOL) == 16);
static_assert(__builtin_offsetof(EFI_DRIVER_HEALTH_PROTOCOL, Repair) == 8);
