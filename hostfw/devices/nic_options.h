// One simulated network interface as `uefi-host --nic` describes it: its
// name and MAC address, the IPv4 settings it starts with (or that its DHCP
// server hands out), an optional IPv6 address, and how the hosts behind it
// answer echo requests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostfw {

using IPV4 = std::array<uint8_t, 4>;
using IPV6 = std::array<uint8_t, 16>;

// Every simulated interface is an Ethernet one (RFC 1700's hardware type 1),
// as its MAC node, Simple Network and the interface information say.
constexpr uint8_t NIC_IF_TYPE_ETHERNET = 1;
// Every IPv6 address of an interface is on a /64 link.
constexpr uint8_t NIC_IPV6_PREFIX_LENGTH = 64;

struct NIC_OPTIONS {
  // The interface name IPv4 Configuration II reports (at most 31 characters).
  std::string Name;
  std::array<uint8_t, 6> Mac = {};
  // The station address and its prefix length; no address when absent.
  std::optional<IPV4> Address;
  uint8_t PrefixLength = 0;
  std::optional<IPV4> Gateway;
  std::vector<IPV4> DnsServers;
  // The interface starts under the DHCP policy with the settings above as its
  // lease; otherwise they are its static (manual) settings. Either way they
  // are what the segment's DHCP server offers.
  bool Dhcp = false;
  // A manual address takes this long to become usable: SetData answers
  // EFI_NOT_READY and the address's data notifies fire when it is.
  uint32_t ReadyMs = 0;
  // Echo replies arrive this long after the request; Drop percent of the
  // requests, spread evenly over the run, get none.
  uint32_t DelayMs = 0;
  uint32_t DropPercent = 0;
  // The IPv4 time to live (IPv6 hop limit) replies arrive with from hosts on
  // the link; one less from hosts behind the gateway.
  uint8_t ReplyTtl = 64;
  // Replies carry the next sequence number, or one byte less of data.
  bool WrongSequence = false;
  bool WrongLength = false;
  // No cable: Simple Network reports the media absent and nothing is sent.
  bool NoMedia = false;
  // A global IPv6 address besides the link-local one made from the MAC
  // address.
  std::optional<IPV6> Address6;
};

// NAME,mac=M[,ip=A/N][,gw=G][,dns=D]...[,dhcp][,ready=MS][,delay=MS][,drop=PCT]
// [,ttl=N][,badseq][,badlen][,nomedia][,ip6=A6]; dns may repeat. MAC is six
// hexadecimal bytes, with or without ":" between them.
bool ParseNicSpec(std::string_view Text, NIC_OPTIONS* Spec, std::string* Error);

bool ParseIpv4Text(std::string_view Text, IPV4* Address);
bool ParseIpv6Text(std::string_view Text, IPV6* Address);

}  // namespace hostfw
