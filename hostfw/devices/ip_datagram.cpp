/*
 * Builds IPv4 and IPv6 datagrams as byte vectors, computes their checksums, and reads the main
 * header fields back. Multi-byte fields are written and read most significant byte first, whatever
 * the host's order. Sum16 is the common base of the checksums: it can be chained over several
 * pieces, and InternetChecksum folds and inverts the result once at the end.
 */
#include "hostfw/devices/ip_datagram.h"

#include <algorithm>

namespace hostfw {

namespace {

void PutBig16(uint8_t* Bytes, uint16_t Value) {
  Bytes[0] = static_cast<uint8_t>(Value >> 8);
  Bytes[1] = static_cast<uint8_t>(Value);
}

// The header, then the payload.
std::vector<uint8_t> Join(const uint8_t* Header, size_t HeaderSize, const std::vector<uint8_t>& Payload) {
  std::vector<uint8_t> Bytes(Header, Header + HeaderSize);
  Bytes.insert(Bytes.end(), Payload.begin(), Payload.end());
  return Bytes;
}

// The caller must already know that At + 1 lies inside Bytes.
uint16_t Big16(const std::vector<uint8_t>& Bytes, size_t At) {
  return static_cast<uint16_t>(Bytes[At] << 8 | Bytes[At + 1]);
}

// Returns the sum unfolded, so that it can be passed on as the start for the next piece. Only the
// last piece may have an odd size, as its final byte is taken as a high byte: 12 34 56 adds 0x1234
// and 0x5600, giving 0x6834.
uint32_t Sum16(const uint8_t* Bytes, size_t Size, uint32_t Sum) {
  for (size_t I = 0; I + 1 < Size; I += 2) Sum += static_cast<uint32_t>(Bytes[I] << 8 | Bytes[I + 1]);
  if (Size % 2 != 0) Sum += static_cast<uint32_t>(Bytes[Size - 1] << 8);
  return Sum;
}

}  // namespace

uint16_t InternetChecksum(const uint8_t* Bytes, size_t Size, uint32_t Sum) {
  // One fold may carry again, hence the loop below: 0x2FFFE becomes 0x10000, then 0x0001, and the
  // result is 0xFFFE.
  Sum = Sum16(Bytes, Size, Sum);
  while (Sum >> 16) Sum = (Sum & 0xFFFF) + (Sum >> 16);
  return static_cast<uint16_t>(~Sum);
}

std::vector<uint8_t> Ipv4Datagram(const IPV4& Source, const IPV4& Destination, uint8_t Protocol, uint8_t Ttl,
                                  uint8_t TypeOfService, uint16_t Identification, const std::vector<uint8_t>& Payload) {
  // 0x45 is version 4 with a header of five 32-bit words, 20 bytes. The rest starts at zero, which
  // leaves the flags and fragment offset clear.
  uint8_t Header[IPV4_HEADER_SIZE] = {0x45, TypeOfService};
  PutBig16(Header + 2, static_cast<uint16_t>(IPV4_HEADER_SIZE + Payload.size()));
  PutBig16(Header + 4, Identification);
  Header[8] = Ttl;
  Header[9] = Protocol;
  std::copy(Source.begin(), Source.end(), Header + 12);
  std::copy(Destination.begin(), Destination.end(), Header + 16);
  // Comes after all other fields, and while the checksum bytes are still zero, since the sum
  // covers the whole header.
  PutBig16(Header + 10, InternetChecksum(Header, IPV4_HEADER_SIZE));
  return Join(Header, IPV4_HEADER_SIZE, Payload);
}

uint16_t Icmpv6Checksum(const IPV6& Source, const IPV6& Destination, const uint8_t* Message, size_t Size) {
  uint32_t Sum = Sum16(Source.data(), Source.size(), 0);
  Sum = Sum16(Destination.data(), Destination.size(), Sum);
  // The pseudo-header holds the length as 32 bits, added here as two 16-bit halves. The message is
  // summed last because its size may be odd.
  Sum += static_cast<uint32_t>(Size >> 16) + static_cast<uint32_t>(Size & 0xFFFF);
  Sum += IP_PROTOCOL_ICMPV6;
  return InternetChecksum(Message, Size, Sum);
}

std::vector<uint8_t> Ipv6Datagram(const IPV6& Source, const IPV6& Destination, uint8_t NextHeader, uint8_t HopLimit,
                                  std::vector<uint8_t> Payload) {
  // The old checksum bytes are cleared before summing, or they would count towards the new value.
  // A payload under 4 bytes has no complete checksum field and goes out unchanged.
  if (NextHeader == IP_PROTOCOL_ICMPV6 && Payload.size() >= 4) {
    Payload[2] = 0;
    Payload[3] = 0;
    PutBig16(Payload.data() + 2, Icmpv6Checksum(Source, Destination, Payload.data(), Payload.size()));
  }
  uint8_t Header[IPV6_HEADER_SIZE] = {0x60};
  PutBig16(Header + 4, static_cast<uint16_t>(Payload.size()));
  Header[6] = NextHeader;
  Header[7] = HopLimit;
  std::copy(Source.begin(), Source.end(), Header + 8);
  std::copy(Destination.begin(), Destination.end(), Header + 24);
  return Join(Header, IPV6_HEADER_SIZE, Payload);
}

std::optional<DATAGRAM_FIELDS> ReadDatagram(const std::vector<uint8_t>& Datagram) {
  DATAGRAM_FIELDS Fields = {};
  if (Datagram.empty()) return std::nullopt;
  Fields.Version = Datagram[0] >> 4;
  if (Fields.Version == 4) {
    Fields.HeaderLength = static_cast<size_t>(Datagram[0] & 0x0F) * 4;
    // The first two tests ensure that the length field and addresses can be read. The total length
    // must equal the vector's size exactly, so trailing padding is refused. A first byte of 0x46
    // means 6 * 4 = 24 header bytes.
    if (Fields.HeaderLength < IPV4_HEADER_SIZE || Datagram.size() < Fields.HeaderLength ||
        Big16(Datagram, 2) != Datagram.size()) {
      return std::nullopt;
    }
    Fields.Ttl = Datagram[8];
    Fields.Protocol = Datagram[9];
    std::copy(Datagram.begin() + 12, Datagram.begin() + 16, Fields.Source.begin());
    std::copy(Datagram.begin() + 16, Datagram.begin() + 20, Fields.Destination.begin());
    return Fields;
  }
  if (Fields.Version == 6) {
    Fields.HeaderLength = IPV6_HEADER_SIZE;
    // The size is tested first, which keeps the length read in range and the subtraction from
    // wrapping. A length field of 64 needs exactly 104 bytes.
    if (Datagram.size() < IPV6_HEADER_SIZE || Big16(Datagram, 4) != Datagram.size() - IPV6_HEADER_SIZE) {
      return std::nullopt;
    }
    Fields.Protocol = Datagram[6];
    Fields.Ttl = Datagram[7];
    std::copy(Datagram.begin() + 8, Datagram.begin() + 24, Fields.Source.begin());
    std::copy(Datagram.begin() + 24, Datagram.begin() + 40, Fields.Destination.begin());
    return Fields;
  }
  return std::nullopt;
}

}  // namespace hostfw
