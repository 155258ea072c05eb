// IPv6 protocol (UEFI 2.10, 29.2), used through a child of the IPv6 service
// binding.
#pragma once

#include "platform/uefi/protocols/managed_network_config.h"
#include "platform/uefi/protocols/simple_network.h"

// Declares the binary interface for sending and receiving raw IPv6 packets through a
// firmware-supplied table of function pointers. A caller passes EFI_IP6_CONFIG_DATA to Configure,
// then hands completion tokens to Transmit and Receive; those calls return at once, and the
// token's event reports the outcome. GetModeData returns the current settings with the address,
// group, route and neighbour lists. Field order and padding must match the firmware, so the
// static_asserts pin sizes and offsets for 8-byte pointers and stop the build if a layout shifts.
struct EFI_IP6_CONFIG_DATA {
  UINT8 DefaultProtocol;
  // When TRUE, packets of every protocol are delivered and DefaultProtocol no longer filters
  // reception.
  BOOLEAN AcceptAnyProtocol;
  BOOLEAN AcceptIcmpErrors;
  BOOLEAN AcceptPromiscuous;
  EFI_IPv6_ADDRESS DestinationAddress;
  // The unspecified address (::) leaves the choice of source address to the IPv6 driver.
  EFI_IPv6_ADDRESS StationAddress;
  UINT8 TrafficClass;
  UINT8 HopLimit;
  UINT32 FlowLabel;
  // Both timeouts are in microseconds; zero means packets are not dropped for age.
  UINT32 ReceiveTimeout;
  UINT32 TransmitTimeout;
};
static_assert(sizeof(EFI_IP6_CONFIG_DATA) == 52);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_DATA, DestinationAddress) == 4);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_DATA, StationAddress) == 20);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_DATA, HopLimit) == 37);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_DATA, FlowLabel) == 40);
static_assert(__builtin_offsetof(EFI_IP6_CONFIG_DATA, TransmitTimeout) == 48);

struct EFI_IP6_ADDRESS_INFO {
  EFI_IPv6_ADDRESS Address;
  UINT8 PrefixLength;
};
static_assert(sizeof(EFI_IP6_ADDRESS_INFO) == 17);

struct EFI_IP6_ROUTE_TABLE {
  EFI_IPv6_ADDRESS Gateway;
  // A route matches on the first PrefixLength bits of Destination, so a length of 0 matches every
  // address and makes a default route.
  EFI_IPv6_ADDRESS Destination;
  UINT8 PrefixLength;
};
static_assert(sizeof(EFI_IP6_ROUTE_TABLE) == 33);

enum EFI_IP6_NEIGHBOR_STATE : UINT32 {
  EfiNeighborInComplete,
  EfiNeighborReachable,
  EfiNeighborStale,
  EfiNeighborDelay,
  EfiNeighborProbe
};

struct EFI_IP6_NEIGHBOR_CACHE {
  EFI_IPv6_ADDRESS Neighbor;
  EFI_MAC_ADDRESS LinkAddress;
  EFI_IP6_NEIGHBOR_STATE State;
};
static_assert(sizeof(EFI_IP6_NEIGHBOR_CACHE) == 52);
static_assert(__builtin_offsetof(EFI_IP6_NEIGHBOR_CACHE, State) == 48);

struct EFI_IP6_ICMP_TYPE {
  UINT8 Type;
  UINT8 Code;
};
static_assert(sizeof(EFI_IP6_ICMP_TYPE) == 2);

struct EFI_IP6_MODE_DATA {
  BOOLEAN IsStarted;
  UINT32 MaxPacketSize;
  EFI_IP6_CONFIG_DATA ConfigData;
  BOOLEAN IsConfigured;
  // Each count gives the number of entries, not bytes, in the list that follows it. GetModeData
  // allocates the lists and the caller must free each one. Four bytes of padding after
  // AddressCount (64-67) put AddressList at 72.
  UINT32 AddressCount;
  EFI_IP6_ADDRESS_INFO* AddressList;
  UINT32 GroupCount;
  EFI_IPv6_ADDRESS* GroupTable;
  UINT32 RouteCount;
  EFI_IP6_ROUTE_TABLE* RouteTable;
  UINT32 NeighborCount;
  EFI_IP6_NEIGHBOR_CACHE* NeighborCache;
  UINT32 PrefixCount;
  EFI_IP6_ADDRESS_INFO* PrefixTable;
  UINT32 IcmpTypeCount;
  EFI_IP6_ICMP_TYPE* IcmpTypeList;
};
static_assert(sizeof(EFI_IP6_MODE_DATA) == 160);
static_assert(__builtin_offsetof(EFI_IP6_MODE_DATA, ConfigData) == 8);
static_assert(__builtin_offsetof(EFI_IP6_MODE_DATA, IsConfigured) == 60);
static_assert(__builtin_offsetof(EFI_IP6_MODE_DATA, AddressList) == 72);
static_assert(__builtin_offsetof(EFI_IP6_MODE_DATA, NeighborCache) == 120);
static_assert(__builtin_offsetof(EFI_IP6_MODE_DATA, IcmpTypeList) == 152);

#pragma pack(push, 1)

// RFC 8200 header as received. The first four bytes carry version, traffic
// class and flow label; multi-byte fields are in network byte order.
struct EFI_IP6_HEADER {
  // The version is the high half of byte 0, so an IPv6 packet starts with 0x6 there. A byte array
  // avoids swapping fields that cross byte boundaries.
  UINT8 VersionClassAndFlow[4];
  // Counts the bytes after this 40-byte header, extension headers included; swap it before use on
  // a little-endian CPU.
  UINT16 PayloadLength;
  UINT8 NextHeader;
  UINT8 HopLimit;
  EFI_IPv6_ADDRESS SourceAddress;
  EFI_IPv6_ADDRESS DestinationAddress;
};
static_assert(sizeof(EFI_IP6_HEADER) == 40);
static_assert(__builtin_offsetof(EFI_IP6_HEADER, NextHeader) == 6);
static_assert(__builtin_offsetof(EFI_IP6_HEADER, SourceAddress) == 8);

#pragma pack(pop)

struct EFI_IP6_FRAGMENT_DATA {
  UINT32 FragmentLength;
  VOID* FragmentBuffer;
};
static_assert(sizeof(EFI_IP6_FRAGMENT_DATA) == 16);

// FragmentTable has FragmentCount entries. The receiver signals RecycleSignal
// when it is done with the data.
struct EFI_IP6_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  EFI_EVENT RecycleSignal;
  UINT32 HeaderLength;
  EFI_IP6_HEADER* Header;
  UINT32 DataLength;
  UINT32 FragmentCount;
  // Declared with one element but used as a variable-length tail: three fragments occupy 48 + 3 *
  // 16 = 96 bytes, so sizeof covers a single-fragment packet only.
  EFI_IP6_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_IP6_RECEIVE_DATA) == 64);
static_assert(__builtin_offsetof(EFI_IP6_RECEIVE_DATA, Header) == 32);
static_assert(__builtin_offsetof(EFI_IP6_RECEIVE_DATA, DataLength) == 40);
static_assert(__builtin_offsetof(EFI_IP6_RECEIVE_DATA, FragmentTable) == 48);

struct EFI_IP6_OVERRIDE_DATA {
  UINT8 Protocol;
  UINT8 HopLimit;
  UINT32 FlowLabel;
};
static_assert(sizeof(EFI_IP6_OVERRIDE_DATA) == 8);

struct EFI_IP6_TRANSMIT_DATA {
  EFI_IPv6_ADDRESS DestinationAddress;
  // Null keeps the values given to Configure; otherwise the pointed-to record replaces them for
  // this packet.
  EFI_IP6_OVERRIDE_DATA* OverrideData;
  UINT32 ExtHdrsLength;
  VOID* ExtHdrs;
  // Type of the first header in ExtHdrs; ignored when ExtHdrsLength is zero.
  UINT8 NextHeader;
  UINT32 DataLength;
  UINT32 FragmentCount;
  // Allocate for FragmentCount entries: two need 56 + 2 * 16 = 88 bytes, against a sizeof of 72.
  EFI_IP6_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_IP6_TRANSMIT_DATA) == 72);
static_assert(__builtin_offsetof(EFI_IP6_TRANSMIT_DATA, OverrideData) == 16);
static_assert(__builtin_offsetof(EFI_IP6_TRANSMIT_DATA, ExtHdrs) == 32);
static_assert(__builtin_offsetof(EFI_IP6_TRANSMIT_DATA, NextHeader) == 40);
static_assert(__builtin_offsetof(EFI_IP6_TRANSMIT_DATA, DataLength) == 44);
static_assert(__builtin_offsetof(EFI_IP6_TRANSMIT_DATA, FragmentTable) == 56);

struct EFI_IP6_COMPLETION_TOKEN {
  EFI_EVENT Event;  // signalled when Status is final
  EFI_STATUS Status;
  // Nothing in the token says which member is active; the call it was passed to decides. Transmit
  // reads TxData, while Receive fills in RxData. The token must stay valid until Event is
  // signalled.
  union {
    EFI_IP6_RECEIVE_DATA* RxData;
    EFI_IP6_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_IP6_COMPLETION_TOKEN) == 24);

struct EFI_IP6_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x2c8759d5, 0x5c2d, 0x66ef, {0x92, 0x5f, 0xb6, 0x6c, 0x10, 0x19, 0x57, 0xe2}};
  EFI_STATUS(EFIAPI* GetModeData)(EFI_IP6_PROTOCOL* This, EFI_IP6_MODE_DATA* Ip6ModeData,
                                  EFI_MANAGED_NETWORK_CONFIG_DATA* MnpConfigData,
                                  EFI_SIMPLE_NETWORK_MODE* SnpModeData);
  // A null Ip6ConfigData resets the instance, which also aborts its pending tokens.
  EFI_STATUS(EFIAPI* Configure)(EFI_IP6_PROTOCOL* This, EFI_IP6_CONFIG_DATA* Ip6ConfigData);
  EFI_STATUS(EFIAPI* Groups)(EFI_IP6_PROTOCOL* This, BOOLEAN JoinFlag, EFI_IPv6_ADDRESS* GroupAddress);
  EFI_STATUS(EFIAPI* Routes)(EFI_IP6_PROTOCOL* This, BOOLEAN DeleteRoute, EFI_IPv6_ADDRESS* Destination,
                             UINT8 PrefixLength, EFI_IPv6_ADDRESS* GatewayAddress);
  // Timeout is in 100 ns units, unlike the microseconds of the configuration record; zero makes
  // the entry permanent. Override lets an existing entry's link address be replaced.
  EFI_STATUS(EFIAPI* Neighbors)(EFI_IP6_PROTOCOL* This, BOOLEAN DeleteFlag, EFI_IPv6_ADDRESS* TargetIp6Address,
                                EFI_MAC_ADDRESS* TargetLinkAddress, UINT32 Timeout, BOOLEAN Override);
  EFI_STATUS(EFIAPI* Transmit)(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token);
  EFI_STATUS(EFIAPI* Receive)(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token);
  // A null Token cancels every pending transmit and receive of this instance.
  EFI_STATUS(EFIAPI* Cancel)(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token);
  EFI_STATUS(EFIAPI* Poll)(EFI_IP6_PROTOCOL* This);
};
static_assert(sizeof(EFI_IP6_PROTOCOL) == 72);
static_assert(__builtin_offsetof(EFI_IP6_PROTOCOL, Neighbors) == 32);
static_assert(__builtin_offsetof(EFI_IP6_PROTOCOL, Transmit) == 40);
static_assert(__builtin_offsetof(EFI_IP6_PROTOCOL, Poll) == 64);
