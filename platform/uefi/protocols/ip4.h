// IPv4 protocol (UEFI 2.10, 28.3), used through a child of the IPv4 service
// binding.
#pragma once

#include "platform/uefi/protocols/managed_network_config.h"
#include "platform/uefi/protocols/simple_network.h"

// Describes one IPv4 instance: its settings, the packets it exchanges and the table of calls that
// drives it. An instance is first given its settings through Configure, and GetModeData reads them
// back with the current routes and groups. Transmit and Receive then queue a completion token and
// return, and the outcome arrives later through the token's event and status. Payloads travel as
// fragment tables in both directions, so data need not be contiguous.
struct EFI_IP4_CONFIG_DATA {
  // Protocol number to receive and to put in sent headers. For receiving it is ignored when
  // AcceptAnyProtocol is set.
  UINT8 DefaultProtocol;
  BOOLEAN AcceptAnyProtocol;
  BOOLEAN AcceptIcmpErrors;
  BOOLEAN AcceptBroadcast;
  BOOLEAN AcceptPromiscuous;
  // When TRUE, the next two fields are ignored and the default address is used, which may not be
  // available yet right after Configure.
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  UINT8 TypeOfService;
  UINT8 TimeToLive;
  BOOLEAN DoNotFragment;
  BOOLEAN RawData;
  // Microseconds a received packet may wait in the queue before it is dropped; 0 keeps it. It does
  // not time out a pending receive token.
  UINT32 ReceiveTimeout;
  UINT32 TransmitTimeout;
};
static_assert(sizeof(EFI_IP4_CONFIG_DATA) == 28);
// Directly after six single bytes, so the address type needs no 4-byte alignment here. The two
// addresses then end at 14.
static_assert(__builtin_offsetof(EFI_IP4_CONFIG_DATA, StationAddress) == 6);
static_assert(__builtin_offsetof(EFI_IP4_CONFIG_DATA, TypeOfService) == 14);
static_assert(__builtin_offsetof(EFI_IP4_CONFIG_DATA, ReceiveTimeout) == 20);

struct EFI_IP4_ROUTE_TABLE {
  EFI_IPv4_ADDRESS SubnetAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  EFI_IPv4_ADDRESS GatewayAddress;
};
static_assert(sizeof(EFI_IP4_ROUTE_TABLE) == 12);

struct EFI_IP4_ICMP_TYPE {
  UINT8 Type;
  UINT8 Code;
};
static_assert(sizeof(EFI_IP4_ICMP_TYPE) == 2);

struct EFI_IP4_MODE_DATA {
  BOOLEAN IsStarted;
  UINT32 MaxPacketSize;
  EFI_IP4_CONFIG_DATA ConfigData;
  BOOLEAN IsConfigured;
  UINT32 GroupCount;
  // This and the other two tables are allocated by GetModeData, and the caller frees each one that
  // is not NULL.
  EFI_IPv4_ADDRESS* GroupTable;
  UINT32 RouteCount;
  EFI_IP4_ROUTE_TABLE* RouteTable;
  UINT32 IcmpTypeCount;
  EFI_IP4_ICMP_TYPE* IcmpTypeList;
};
static_assert(sizeof(EFI_IP4_MODE_DATA) == 88);
static_assert(__builtin_offsetof(EFI_IP4_MODE_DATA, ConfigData) == 8);
static_assert(__builtin_offsetof(EFI_IP4_MODE_DATA, IsConfigured) == 36);
static_assert(__builtin_offsetof(EFI_IP4_MODE_DATA, GroupTable) == 48);
static_assert(__builtin_offsetof(EFI_IP4_MODE_DATA, RouteTable) == 64);
static_assert(__builtin_offsetof(EFI_IP4_MODE_DATA, IcmpTypeList) == 80);

#pragma pack(push, 1)

// RFC 791 header as received; the first byte holds the header length in
// 32-bit words (low nibble) and the version (high nibble). Multi-byte fields
// are in network byte order.
struct EFI_IP4_HEADER {
  // The usual value 0x45 means version 4 and 5 words, a 20-byte header without options.
  UINT8 HeaderLengthAndVersion;
  UINT8 TypeOfService;
  // Swap before use on a little-endian CPU: the bytes 00 54 mean 84 but load as 0x5400.
  UINT16 TotalLength;
  UINT16 Identification;
  // After swapping, the low 13 bits are the fragment offset in units of 8 bytes, and the bits
  // above are flags.
  UINT16 Fragmentation;
  UINT8 TimeToLive;
  UINT8 Protocol;
  UINT16 Checksum;
  EFI_IPv4_ADDRESS SourceAddress;
  EFI_IPv4_ADDRESS DestinationAddress;

  // Counts 32-bit words, so multiply by 4 for bytes. A result of 6 means 24 bytes, 4 of them
  // options.
  constexpr UINT8 HeaderLength() const { return static_cast<UINT8>(HeaderLengthAndVersion & 0x0F); }
  constexpr UINT8 Version() const { return static_cast<UINT8>(HeaderLengthAndVersion >> 4); }
};
static_assert(sizeof(EFI_IP4_HEADER) == 20);
static_assert(__builtin_offsetof(EFI_IP4_HEADER, Protocol) == 9);
static_assert(__builtin_offsetof(EFI_IP4_HEADER, SourceAddress) == 12);

#pragma pack(pop)

struct EFI_IP4_FRAGMENT_DATA {
  UINT32 FragmentLength;
  VOID* FragmentBuffer;
};
static_assert(sizeof(EFI_IP4_FRAGMENT_DATA) == 16);

// FragmentTable has FragmentCount entries. The receiver signals RecycleSignal
// when it is done with the data.
struct EFI_IP4_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  EFI_EVENT RecycleSignal;
  UINT32 HeaderLength;
  EFI_IP4_HEADER* Header;
  UINT32 OptionsLength;
  VOID* Options;
  UINT32 DataLength;
  UINT32 FragmentCount;
  // Declared with one entry but extends past the struct: three fragments make the record 64 + 3 x
  // 16 = 112 bytes.
  EFI_IP4_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_IP4_RECEIVE_DATA) == 80);
static_assert(__builtin_offsetof(EFI_IP4_RECEIVE_DATA, RecycleSignal) == 16);
static_assert(__builtin_offsetof(EFI_IP4_RECEIVE_DATA, Header) == 32);
static_assert(__builtin_offsetof(EFI_IP4_RECEIVE_DATA, DataLength) == 56);
static_assert(__builtin_offsetof(EFI_IP4_RECEIVE_DATA, FragmentTable) == 64);

// Replaces the configured values for a single packet. A NULL OverrideData in the transmit record
// keeps the configuration.
struct EFI_IP4_OVERRIDE_DATA {
  EFI_IPv4_ADDRESS SourceAddress;
  EFI_IPv4_ADDRESS GatewayAddress;
  UINT8 Protocol;
  UINT8 TypeOfService;
  UINT8 TimeToLive;
  BOOLEAN DoNotFragment;
};
static_assert(sizeof(EFI_IP4_OVERRIDE_DATA) == 12);

struct EFI_IP4_TRANSMIT_DATA {
  EFI_IPv4_ADDRESS DestinationAddress;
  EFI_IP4_OVERRIDE_DATA* OverrideData;
  UINT32 OptionsLength;
  VOID* OptionsBuffer;
  UINT32 TotalDataLength;
  UINT32 FragmentCount;
  // Allocate 40 + 16 x FragmentCount bytes. The fragment lengths have to add up to
  // TotalDataLength.
  EFI_IP4_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_IP4_TRANSMIT_DATA) == 56);
static_assert(__builtin_offsetof(EFI_IP4_TRANSMIT_DATA, OverrideData) == 8);
static_assert(__builtin_offsetof(EFI_IP4_TRANSMIT_DATA, OptionsBuffer) == 24);
static_assert(__builtin_offsetof(EFI_IP4_TRANSMIT_DATA, TotalDataLength) == 32);
static_assert(__builtin_offsetof(EFI_IP4_TRANSMIT_DATA, FragmentTable) == 40);

struct EFI_IP4_COMPLETION_TOKEN {
  EFI_EVENT Event;  // signalled when Status is final
  EFI_STATUS Status;
  union {
    // Filled in by the driver when a receive completes, whereas TxData is set by the caller before
    // Transmit.
    EFI_IP4_RECEIVE_DATA* RxData;
    EFI_IP4_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_IP4_COMPLETION_TOKEN) == 24);
static_assert(__builtin_offsetof(EFI_IP4_COMPLETION_TOKEN, Packet) == 16);

struct EFI_IP4_PROTOCOL {
  static constexpr EFI_GUID GUID = {0x41d94cd2, 0x35b6, 0x455a, {0x82, 0x58, 0xd4, 0xe5, 0x13, 0x34, 0xaa, 0xdd}};
  EFI_STATUS(EFIAPI* GetModeData)(EFI_IP4_PROTOCOL* This, EFI_IP4_MODE_DATA* Ip4ModeData,
                                  EFI_MANAGED_NETWORK_CONFIG_DATA* MnpConfigData,
                                  EFI_SIMPLE_NETWORK_MODE* SnpModeData);
  // NULL IpConfigData resets the instance to unconfigured.
  EFI_STATUS(EFIAPI* Configure)(EFI_IP4_PROTOCOL* This, EFI_IP4_CONFIG_DATA* IpConfigData);
  // JoinFlag FALSE with a NULL GroupAddress leaves all joined groups.
  EFI_STATUS(EFIAPI* Groups)(EFI_IP4_PROTOCOL* This, BOOLEAN JoinFlag, EFI_IPv4_ADDRESS* GroupAddress);
  EFI_STATUS(EFIAPI* Routes)(EFI_IP4_PROTOCOL* This, BOOLEAN DeleteRoute, EFI_IPv4_ADDRESS* SubnetAddress,
                             EFI_IPv4_ADDRESS* SubnetMask, EFI_IPv4_ADDRESS* GatewayAddress);
  // Success means only that the token was queued. The token and the buffers it points to must stay
  // valid and unchanged until its event is signalled.
  EFI_STATUS(EFIAPI* Transmit)(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token);
  EFI_STATUS(EFIAPI* Receive)(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token);
  // NULL Token cancels every pending one.
  EFI_STATUS(EFIAPI* Cancel)(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token);
  // Moves pending packets along at once, which helps a caller that waits in a loop instead of
  // relying on the driver's timer.
  EFI_STATUS(EFIAPI* Poll)(EFI_IP4_PROTOCOL* This);
};
static_assert(sizeof(EFI_IP4_PROTOCOL) == 64);
static_assert(__builtin_offsetof(EFI_IP4_PROTOCOL, Transmit) == 32);
static_assert(__builtin_offsetof(EFI_IP4_PROTOCOL, Poll) == 56);
