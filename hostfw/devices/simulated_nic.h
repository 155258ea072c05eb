// One simulated network interface on a handle of its own: a MAC device path,
// Simple Network, the IPv4 service binding with IPv4 Configuration II, and
// the IPv6 service binding with IPv6 Configuration. The service bindings make
// IPv4 and IPv6 instances on child handles. What an instance transmits goes
// to the capture file (when there is one) and to the hosts behind the link
// (ECHO_RESPONDER); their replies arrive on a firmware timer after the
// interface's delay, so that they land on the firmware's clock, virtual or
// real. Nothing leaves the process.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "hostfw/devices/echo_responder.h"
#include "hostfw/devices/nic_ipv4_settings.h"
#include "hostfw/devices/nic_simple_network.h"
#include "hostfw/devices/nic_options.h"
#include "hostfw/devices/packet_capture.h"
#include "platform/uefi/protocols/ip6_config.h"
#include "platform/uefi/protocols/service_binding.h"

namespace hostfw {

class IP_INSTANCE;

class SIMULATED_NIC {
 public:
  SIMULATED_NIC(const NIC_OPTIONS& Spec, std::shared_ptr<PACKET_CAPTURE> Capture);
  SIMULATED_NIC(const SIMULATED_NIC&) = delete;
  SIMULATED_NIC& operator=(const SIMULATED_NIC&) = delete;
  ~SIMULATED_NIC();

  // A new handle with Path (which ends in the MAC node) and the protocols.
  EFI_STATUS Install(const std::vector<UINT8>& Path);
  // Destroys the instances and takes the protocols off again.
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const { return NicHandle; }

  const NIC_OPTIONS& Spec() const { return Settings; }
  const NIC_IPV4_SETTINGS& Ipv4() const { return V4; }
  bool MediaPresent() const { return Snp.Mode().MediaPresent != FALSE; }
  const EFI_SIMPLE_NETWORK_MODE* SimpleNetworkMode() const { return &Snp.Mode(); }
  // The link-local address made from the MAC address, then the global one.
  std::vector<IPV6> Ipv6Addresses() const;

  // A datagram an instance transmits: captured, and answered after the
  // interface's delay when the hosts answer it.
  void Send(const std::vector<UINT8>& Datagram, bool OffLink);
  UINT16 NextIdentification() { return ++Identification; }

  // Received data handed to an image: Size bytes that stay until the image
  // signals *Recycle, which the NIC makes.
  UINT8* Lend(size_t Size, EFI_EVENT* Recycle);

 private:
  struct BINDING {
    EFI_SERVICE_BINDING_PROTOCOL Protocol;
    SIMULATED_NIC* Owner;
    UINT8 Version;
  };
  struct IP6_CONFIG {
    EFI_IP6_CONFIG_PROTOCOL Protocol;
    SIMULATED_NIC* Owner;
  };
  struct FLIGHT {
    SIMULATED_NIC* Nic;
    EFI_EVENT Timer;
    std::vector<UINT8> Datagram;
  };
  struct LOAN {
    SIMULATED_NIC* Nic;
    EFI_EVENT Recycle;
    std::vector<UINT8> Bytes;
  };

  static EFI_STATUS EFIAPI CreateChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* Child);
  static EFI_STATUS EFIAPI DestroyChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE Child);
  static EFI_STATUS EFIAPI Ip6SetData(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE, UINTN, VOID*);
  static EFI_STATUS EFIAPI Ip6GetData(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type, UINTN* Size,
                                      VOID* Data);
  static EFI_STATUS EFIAPI Ip6Register(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                       EFI_EVENT Event);
  static EFI_STATUS EFIAPI Ip6Unregister(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                         EFI_EVENT Event);
  static void EFIAPI Arrive(EFI_EVENT Event, VOID* Context);
  static void EFIAPI Recycled(EFI_EVENT Event, VOID* Context);

  std::vector<UINT8> Ipv6InterfaceInfo(VOID* Destination) const;
  void Receive(const std::vector<UINT8>& Datagram);

  const NIC_OPTIONS Settings;
  std::shared_ptr<PACKET_CAPTURE> Capture;
  NIC_SIMPLE_NETWORK Snp;
  NIC_IPV4_SETTINGS V4;
  ECHO_RESPONDER Responder;
  BINDING Ip4Binding;
  BINDING Ip6Binding;
  IP6_CONFIG Ip6Config;
  std::vector<std::pair<UINT32, EFI_EVENT>> Ip6Notifies;
  std::vector<UINT8> Path;
  EFI_HANDLE NicHandle = nullptr;
  UINT16 Identification = 0;
  std::vector<std::unique_ptr<IP_INSTANCE>> Instances;
  std::list<FLIGHT> Flights;
  std::list<LOAN> Loans;
};

}  // namespace hostfw
