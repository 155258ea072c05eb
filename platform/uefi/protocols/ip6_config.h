// IPv6 Configuration protocol (UEFI 2.10, 29.5): the interface settings behind
// the IPv6 service binding of a network interface.
#pragma once

#include "platform/uefi/protocols/ip6.h"

// Reads and changes a network interface's IPv6 settings through one generic pair of calls, SetData
// and GetData, with this enum selecting the item and so the type behind the untyped Data pointer.
// Callers that need to know when an item changes register an event for its data type and
// unregister it before closing the event.
enum EFI_IP6_CONFIG_DATA_TYPE : UINT32 {
  Ip6ConfigDataTypeInterfaceInfo,
  Ip6ConfigDataTypeAltInterfaceId,
  Ip6ConfigDataTypePolicy,
  Ip6ConfigDataTypeDupAddrDetectTransmits,
  Ip6ConfigDataTypeManualAddress,
  Ip6ConfigDataTypeGateway,
  Ip6ConfigDataTypeDnsServer,
  // Bounds the valid values; it is not an item that can be read or set.
  Ip6ConfigDataTypeMaximum
};

// AddressInfo and RouteTable live in the same buffer.
struct EFI_IP6_CONFIG_INTERFACE_INFO {
  CHAR16 Name[32];
  UINT8 IfType;
  UINT32 HwAddressSize;
  EFI_MAC_ADDRESS HwAddress;
  // A count of entries, as is RouteCount. Because both arrays sit behind the structure, GetData
  // can need more than its 136 bytes; copying the structure alone leaves its pointers aimed at the
  // old buffer.
  UINT32 AddressInfoCount;
  EFI_IP6_ADDRESS_INFO* AddressInfo;
  UINT32 RouteCount;
  EFI_IP6_ROUTE_TABLE* RouteTable;
};
static_assert(sizeof(EFI_IP6_CONFIG_INTERFACE_INFO) == 136);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_INTERFACE_INFO, HwAddress) == 72);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_INTERFACE_INFO, AddressInfoCount) == 104);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_INTERFACE_INFO, AddressInfo) == 112);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_INTERFACE_INFO, RouteTable) == 128);

struct EFI_IP6_CONFIG_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x937fe521, 0x95ae, 0x4d1a, {0x89, 0x29, 0x48, 0xbc, 0xd9, 0x0a, 0xd3, 0x1a}};
  // Manual addresses go through duplicate address detection, so EFI_NOT_READY here means the
  // result comes later, through the registered event.
  EFI_STATUS(EFIAPI* SetData)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE DataType, UINTN DataSize,
                              VOID* Data);
  // DataSize in bytes; EFI_BUFFER_TOO_SMALL reports the size needed.
  EFI_STATUS(EFIAPI* GetData)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE DataType, UINTN* DataSize,
                              VOID* Data);
  EFI_STATUS(EFIAPI* RegisterDataNotify)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE DataType,
                                         EFI_EVENT Event);
  EFI_STATUS(EFIAPI* UnregisterDataNotify)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE DataType,
                                           EFI_EVENT Event);
};
static_assert(sizeof(EFI_IP6_CONFIG_PROTOCOL) == 32);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_PROTOCOL, UnregisterDataNotify) == 24);
