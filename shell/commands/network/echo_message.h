// The ICMP echo messages ping sends and reads (RFC 792 for IPv4, RFC 4443
// for IPv6): type, code, checksum, identifier, sequence number, then ping's
// own send tick, zeros to the requested size.
#pragma once

#include "platform/uefi/base.h"

#pragma pack(push, 1)
struct ICMP_ECHO_MESSAGE {
  UINT8 Type;
  UINT8 Code;
  UINT16 Checksum;
  UINT16 Identifier;
  // Network byte order, as every analyser reads it.
  UINT16 SequenceNum;
  // The sender's own tick count, read back only by the sender.
  UINT32 TimeStamp;
};
#pragma pack(pop)
static_assert(sizeof(ICMP_ECHO_MESSAGE) == 12);

constexpr UINT8 ICMP_ECHO_REQUEST = 8;
constexpr UINT8 ICMP_ECHO_REPLY = 0;
constexpr UINT8 ICMPV6_ECHO_REQUEST = 128;
constexpr UINT8 ICMPV6_ECHO_REPLY = 129;

// The Internet checksum (RFC 1071): the ones' complement of the ones'
// complement sum of the 16-bit words, an odd last byte padded with zero, in
// network byte order. A message that carries its own correct checksum sums
// to 0.
UINT16 InternetChecksum(const UINT8* Bytes, UINTN Size);

// Fills Size bytes (at least sizeof(ICMP_ECHO_MESSAGE)) at Message with an
// echo request of IP version 4 or 6. The IPv4 checksum is filled in; the
// IPv6 one stays 0 for the IPv6 layer, which alone knows the pseudo-header.
void BuildEchoRequest(UINT8* Message, UINTN Size, UINT8 IpVersion, UINT16 Sequence, UINT32 TimeStamp);

// The sequence number in host order.
inline UINT16 EchoSequence(const ICMP_ECHO_MESSAGE& Message) {
  return static_cast<UINT16>((Message.SequenceNum & 0xFF) << 8 | Message.SequenceNum >> 8);
}
