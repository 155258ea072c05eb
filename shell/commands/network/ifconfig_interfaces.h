// The interfaces ifconfig works on: every handle with the IPv4 service
// binding, in handle order, with what IPv4 Configuration II tells of it.
#pragma once

#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/list.h"
#include "platform/uefi/protocols/ip4_config2.h"
#include "shell/commands/network/config_data.h"

struct IFCONFIG_INTERFACE {
  LIST_ENTRY Link;
  EFI_HANDLE Nic;
  EFI_IP4_CONFIG2_PROTOCOL* Config;
  // The interface information with its route table, checked to fit inside.
  CONFIG_DATA InfoData;
  UINT32 Policy;
  // A list of addresses; empty when the interface has none.
  CONFIG_DATA DnsData;

  const EFI_IP4_CONFIG2_INTERFACE_INFO& Info() const {
    return *reinterpret_cast<const EFI_IP4_CONFIG2_INTERFACE_INFO*>(InfoData.Bytes.Get());
  }
  // The route table when it lies inside the data, else nullptr.
  const EFI_IP4_ROUTE_TABLE* Routes() const;
  UINTN RouteCount() const { return Routes() == nullptr ? 0 : Info().RouteTableSize; }
  UINTN DnsCount() const { return DnsData.Size / sizeof(EFI_IPv4_ADDRESS); }
  const EFI_IPv4_ADDRESS* DnsServers() const { return reinterpret_cast<const EFI_IPv4_ADDRESS*>(DnsData.Bytes.Get()); }
  // The name, NUL-terminated even when the firmware filled every character.
  CHAR16 Name[EFI_IP4_CONFIG2_INTERFACE_INFO_NAME_SIZE + 1];
};

class IFCONFIG_INTERFACES {
 public:
  IFCONFIG_INTERFACES() { InitializeListHead(&Head); }
  IFCONFIG_INTERFACES(const IFCONFIG_INTERFACES&) = delete;
  IFCONFIG_INTERFACES& operator=(const IFCONFIG_INTERFACES&) = delete;
  ~IFCONFIG_INTERFACES();

  // Every interface of Nics, or with Name (compared exactly) only the first of
  // that name. The status of the first protocol call that fails, which leaves
  // the list as far as it got.
  EFI_STATUS Collect(const HANDLE_BUFFER& Nics, const CHAR16* Name);

  BOOLEAN IsEmpty() const { return IsListEmpty(&Head) ? TRUE : FALSE; }
  // In handle order; nullptr after the last.
  IFCONFIG_INTERFACE* First() const { return Next(&Head); }
  IFCONFIG_INTERFACE* After(const IFCONFIG_INTERFACE* Interface) const { return Next(&Interface->Link); }

 private:
  IFCONFIG_INTERFACE* Next(const LIST_ENTRY* Link) const {
    return Link->ForwardLink == &Head ? nullptr : BASE_CR(Link->ForwardLink, IFCONFIG_INTERFACE, Link);
  }

  LIST_ENTRY Head;
};
