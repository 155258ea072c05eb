// Adapter Information protocol (UEFI 2.10, 11.12) and the information types
// the standard defines.
#pragma once

#include "platform/uefi/base.h"

// Fetches and sets blocks of adapter data whose layout is chosen by a type GUID. The blocks travel
// as untyped pointers with a byte size, so each block struct below carries the GUID that selects
// it, and a caller passes that GUID and then casts the result to the same struct.
// GetSupportedTypes lists the GUIDs an adapter accepts.
struct EFI_ADAPTER_INFORMATION_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xe5dd1403, 0xd622, 0xc24e, {0x84, 0x88, 0xc7, 0x1b, 0x17, 0xf5, 0xe8, 0x02}};
  // InformationBlock and InfoTypesBuffer are pool buffers the caller frees.
  EFI_STATUS(EFIAPI* GetInformation)(EFI_ADAPTER_INFORMATION_PROTOCOL* This, const EFI_GUID* InformationType,
                                     VOID** InformationBlock, UINTN* InformationBlockSize);
  // The caller owns this block and passes its size by value, unlike GetInformation, which hands
  // back both the block and its size.
  EFI_STATUS(EFIAPI* SetInformation)(EFI_ADAPTER_INFORMATION_PROTOCOL* This, const EFI_GUID* InformationType,
                                     const VOID* InformationBlock, UINTN InformationBlockSize);
  EFI_STATUS(EFIAPI* GetSupportedTypes)(EFI_ADAPTER_INFORMATION_PROTOCOL* This, EFI_GUID** InfoTypesBuffer,
                                        UINTN* InfoTypesBufferCount);
};
// Three 8-byte slots; GUID is a static member and takes no room in the table.
static_assert(sizeof(EFI_ADAPTER_INFORMATION_PROTOCOL) == 24);
static_assert(__builtin_offsetof(EFI_ADAPTER_INFORMATION_PROTOCOL, GetSupportedTypes) == 16);

struct EFI_ADAPTER_INFO_MEDIA_STATE {
  static constexpr EFI_GUID GUID = {0xd7c74207, 0xa831, 0x4a26, {0xb1, 0xf5, 0xd1, 0x93, 0x06, 0x5c, 0xe8, 0xb6}};
  // Separate from the status GetInformation returns: the call can succeed and still deliver
  // EFI_NO_MEDIA here, so check both.
  EFI_STATUS MediaState;  // EFI_SUCCESS, EFI_NO_MEDIA or EFI_NOT_READY
};
static_assert(sizeof(EFI_ADAPTER_INFO_MEDIA_STATE) == 8);

// Field spellings are the standard's.
struct EFI_ADAPTER_INFO_NETWORK_BOOT {
  static constexpr EFI_GUID GUID = {0x1fbd2960, 0x4130, 0x41e5, {0x94, 0xac, 0xd2, 0xcf, 0x03, 0x7f, 0xb3, 0x7c}};
  // Eight one-byte flags with no padding, so their order is the layout.
  BOOLEAN iScsiIpv4BootCapablity;
  BOOLEAN iScsiIpv6BootCapablity;
  BOOLEAN FCoeBootCapablity;
  BOOLEAN OffloadCapability;
  BOOLEAN iScsiMpioCapability;
  BOOLEAN iScsiIpv4Boot;
  BOOLEAN iScsiIpv6Boot;
  BOOLEAN FCoeBoot;
};
static_assert(sizeof(EFI_ADAPTER_INFO_NETWORK_BOOT) == 8);

struct EFI_ADAPTER_INFO_SAN_MAC_ADDRESS {
  static constexpr EFI_GUID GUID = {0x114da5ef, 0x2cf1, 0x4e12, {0x9b, 0xbb, 0xc4, 0x70, 0xb5, 0x52, 0x05, 0xd9}};
  // Takes the full 32 bytes even when the address is shorter.
  EFI_MAC_ADDRESS SanMacAddress;
};
static_assert(sizeof(EFI_ADAPTER_INFO_SAN_MAC_ADDRESS) == 32);

struct EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT {
  static constexpr EFI_GUID GUID = {0x4bd56be3, 0x4975, 0x4d8a, {0xa0, 0xad, 0xc4, 0x91, 0x20, 0x4b, 0x5d, 0x4d}};
  BOOLEAN Ipv6Support;
};
static_assert(sizeof(EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT) == 1);
