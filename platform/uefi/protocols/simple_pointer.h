// Simple Pointer protocol (UEFI 2.10, 12.5).
#pragma once

#include "platform/uefi/base.h"

struct EFI_SIMPLE_POINTER_STATE {
  INT32 RelativeMovementX;  // in counts; Mode's resolution gives counts per millimetre
  INT32 RelativeMovementY;
  INT32 RelativeMovementZ;
  BOOLEAN LeftButton;
  BOOLEAN RightButton;
};
static_assert(sizeof(EFI_SIMPLE_POINTER_STATE) == 16);
static_assert(__builtin_offsetof(EFI_SIMPLE_POINTER_STATE, LeftButton) == 12);
static_assert(__builtin_offsetof(EFI_SIMPLE_POINTER_STATE, RightButton) == 13);

struct EFI_SIMPLE_POINTER_MODE {
  UINT64 ResolutionX;  // zero: the device does not report this axis
  UINT64 ResolutionY;
  UINT64 ResolutionZ;
  BOOLEAN LeftButton;
  BOOLEAN RightButton;
};
static_assert(sizeof(EFI_SIMPLE_POINTER_MODE) == 32);
static_assert(__builtin_offsetof(EFI_SIMPLE_POINTER_MODE, LeftButton) == 24);

struct EFI_SIMPLE_POINTER_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x31878c87, 0x0b75, 0x11d5, {0x9a, 0x4f, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  EFI_STATUS(EFIAPI* Reset)(EFI_SIMPLE_POINTER_PROTOCOL* This, BOOLEAN ExtendedVerification);
  // EFI_NOT_READY when the state has not changed since the last call.
  EFI_STATUS(EFIAPI* GetState)(EFI_SIMPLE_POINTER_PROTOCOL* This, EFI_SIMPLE_POINTER_STATE* State);
  EFI_EVENT WaitForInput;
  EFI_SIMPLE_POINTER_MODE* Mode;
};
static_assert(sizeof(EFI_SIMPLE_POINTER_PROTOCOL) == 32);
static_assert(__builtin_offsetof(EFI_SIMPLE_POINTER_PROTOCOL, WaitForInput) == 16);
static_assert(__builtin_offsetof(EFI_SIMPLE_POINTER_PROTOCOL, Mode) == 24);
