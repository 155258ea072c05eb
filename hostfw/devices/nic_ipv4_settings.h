// The IPv4 settings of one simulated interface and the IPv4 Configuration II
// protocol over them (UEFI 2.10, 28.5): the policy, the manual address (which
// may take a while to become usable), gateways, DNS servers, the interface
// information with its routes, and the data notifies.
//
// Under the DHCP policy the settings are the lease the segment's DHCP server
// hands out at once (the NIC_OPTIONS's addresses), and the manual items are
// write-protected. A change of policy drops the settings of the old one: a
// static interface has no address until one is set.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "hostfw/devices/nic_options.h"
#include "platform/uefi/protocols/ip4_config2.h"

namespace hostfw {

class NIC_IPV4_SETTINGS {
 public:
  explicit NIC_IPV4_SETTINGS(const NIC_OPTIONS& Spec);
  NIC_IPV4_SETTINGS(const NIC_IPV4_SETTINGS&) = delete;
  NIC_IPV4_SETTINGS& operator=(const NIC_IPV4_SETTINGS&) = delete;
  ~NIC_IPV4_SETTINGS();

  EFI_IP4_CONFIG2_PROTOCOL* Protocol() { return &Config.Protocol; }

  // 0.0.0.0 while the interface has no usable address.
  IPV4 StationAddress() const;
  IPV4 SubnetMask() const;
  std::optional<IPV4> Gateway() const;
  // Whether Destination is on the link (the station's subnet) rather than
  // behind the gateway.
  bool IsOnLink(const IPV4& Destination) const;
  // The subnet route and, with a gateway, the default route through it.
  std::vector<EFI_IP4_ROUTE_TABLE> Routes() const;

 private:
  struct MANUAL_ADDRESS {
    IPV4 Address;
    IPV4 Mask;
  };
  struct CONFIG_PROTOCOL {
    EFI_IP4_CONFIG2_PROTOCOL Protocol;
    NIC_IPV4_SETTINGS* Owner;
  };

  static NIC_IPV4_SETTINGS* From(EFI_IP4_CONFIG2_PROTOCOL* This);
  static EFI_STATUS EFIAPI SetDataThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type, UINTN Size,
                                        VOID* Data);
  static EFI_STATUS EFIAPI GetDataThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type, UINTN* Size,
                                        VOID* Data);
  static EFI_STATUS EFIAPI RegisterThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                         EFI_EVENT Event);
  static EFI_STATUS EFIAPI UnregisterThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                           EFI_EVENT Event);
  static void EFIAPI OnAddressReady(EFI_EVENT Event, VOID* Context);

  EFI_STATUS SetData(EFI_IP4_CONFIG2_DATA_TYPE Type, UINTN Size, const VOID* Data);
  EFI_STATUS GetData(EFI_IP4_CONFIG2_DATA_TYPE Type, UINTN* Size, VOID* Data) const;
  EFI_STATUS SetPolicy(UINT32 Policy);
  EFI_STATUS SetManualAddress(const MANUAL_ADDRESS& Address);
  std::vector<UINT8> InterfaceInfo(VOID* Destination) const;
  std::vector<IPV4> DnsServers() const;
  void Notify(EFI_IP4_CONFIG2_DATA_TYPE Type);

  CONFIG_PROTOCOL Config;
  const NIC_OPTIONS& Spec;
  UINT32 Policy;
  std::optional<MANUAL_ADDRESS> Manual;
  std::optional<MANUAL_ADDRESS> Pending;
  EFI_EVENT ReadyTimer = nullptr;
  std::vector<IPV4> Gateways;
  std::vector<IPV4> ManualDns;
  std::map<UINT32, std::vector<EFI_EVENT>> Notifies;
};

}  // namespace hostfw
