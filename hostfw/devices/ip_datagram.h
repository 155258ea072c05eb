// IPv4 (RFC 791) and IPv6 (RFC 8200) datagrams as the bytes on the wire, the
// Internet checksum (RFC 1071) and the ICMPv6 pseudo-header (RFC 4443), for
// the simulated network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "hostfw/devices/nic_options.h"

namespace hostfw {

constexpr uint8_t IP_PROTOCOL_ICMP = 1;
constexpr uint8_t IP_PROTOCOL_ICMPV6 = 58;
constexpr size_t IPV4_HEADER_SIZE = 20;
constexpr size_t IPV6_HEADER_SIZE = 40;

// The ones' complement of the ones' complement sum of Bytes (an odd last byte
// padded with zero), the sum started at Sum: 0 over data that carries its own
// correct checksum.
uint16_t InternetChecksum(const uint8_t* Bytes, size_t Size, uint32_t Sum = 0);

// A datagram with a 20-byte header (no options), its header checksum filled in.
std::vector<uint8_t> Ipv4Datagram(const IPV4& Source, const IPV4& Destination, uint8_t Protocol, uint8_t Ttl,
                                  uint8_t TypeOfService, uint16_t Identification, const std::vector<uint8_t>& Payload);
// A datagram without extension headers. An ICMPv6 payload gets its checksum
// over the pseudo-header here, as the IPv6 layer owes it.
std::vector<uint8_t> Ipv6Datagram(const IPV6& Source, const IPV6& Destination, uint8_t NextHeader, uint8_t HopLimit,
                                  std::vector<uint8_t> Payload);
// The checksum of an ICMPv6 message from Source to Destination (0 when the
// message's own checksum field is right).
uint16_t Icmpv6Checksum(const IPV6& Source, const IPV6& Destination, const uint8_t* Message, size_t Size);

// The fields of a well-formed datagram the network looks at; IPv4 addresses
// are in the first four bytes of Source and Destination.
struct DATAGRAM_FIELDS {
  uint8_t Version;
  size_t HeaderLength;
  uint8_t Protocol;  // IPv6: the next header
  uint8_t Ttl;       // IPv6: the hop limit
  IPV6 Source;
  IPV6 Destination;
};
std::optional<DATAGRAM_FIELDS> ReadDatagram(const std::vector<uint8_t>& Datagram);

}  // namespace hostfw
