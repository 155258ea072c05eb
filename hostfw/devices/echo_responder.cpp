/*
 * Turns an echo request into the reply its destination would send: Answer checks the datagram,
 * lets Drops decide on its loss, edits the message in place and wraps it with the addresses
 * exchanged. The object counts requests and IPv4 identifications, so its replies depend on what it
 * was asked before.
 */
#include "hostfw/devices/echo_responder.h"

#include "hostfw/devices/ip_datagram.h"

namespace hostfw {

namespace {

constexpr uint8_t ICMP_ECHO_REPLY = 0;
constexpr uint8_t ICMP_ECHO_REQUEST = 8;
constexpr uint8_t ICMPV6_ECHO_REQUEST = 128;
constexpr uint8_t ICMPV6_ECHO_REPLY = 129;
// Type, code, checksum, identifier, sequence number.
constexpr size_t ECHO_HEADER_SIZE = 8;

IPV4 V4(const IPV6& Address) { return {Address[0], Address[1], Address[2], Address[3]}; }

bool IsIpv4Unicast(const IPV4& Address) { return Address[0] < 224 && Address != IPV4{0, 0, 0, 0}; }

}  // namespace

// Request n is dropped when the running share n * Drop / 100 reaches a new
// whole number: the losses are spread evenly and every run is the same.
bool ECHO_RESPONDER::Drops() {
  // With DropPercent 25, request 4 is lost, as 100 / 100 = 1 exceeds 75 / 100 = 0, while requests
  // 1 to 3 give 0 on both sides and pass.
  ++Requests;
  return Requests * Spec.DropPercent / 100 > (Requests - 1) * Spec.DropPercent / 100;
}

std::optional<std::vector<uint8_t>> ECHO_RESPONDER::Answer(const std::vector<uint8_t>& Datagram, bool OffLink) {
  const std::optional<DATAGRAM_FIELDS> Fields = ReadDatagram(Datagram);
  if (!Fields) return std::nullopt;
  std::vector<uint8_t> Message(Datagram.begin() + static_cast<long>(Fields->HeaderLength), Datagram.end());
  if (Message.size() < ECHO_HEADER_SIZE || Message[1] != 0) return std::nullopt;
  const bool V6 = Fields->Version == 6;
  // Summing a message together with its own checksum gives 0 when it is intact.
  if (V6) {
    if (Fields->Protocol != IP_PROTOCOL_ICMPV6 || Message[0] != ICMPV6_ECHO_REQUEST || Fields->Destination[0] == 0xFF ||
        Icmpv6Checksum(Fields->Source, Fields->Destination, Message.data(), Message.size()) != 0) {
      return std::nullopt;
    }
  } else if (Fields->Protocol != IP_PROTOCOL_ICMP || Message[0] != ICMP_ECHO_REQUEST ||
             !IsIpv4Unicast(V4(Fields->Destination)) || V4(Fields->Destination) == IPV4{255, 255, 255, 255} ||
             InternetChecksum(Message.data(), Message.size()) != 0) {
    return std::nullopt;
  }
  // This comes after the checks so that rejected datagrams don't shift the drop pattern.
  if (Drops()) return std::nullopt;

  Message[0] = V6 ? ICMPV6_ECHO_REPLY : ICMP_ECHO_REPLY;
  if (Spec.WrongSequence) {
    // The cast wraps sequence 65535 to 0.
    const auto Sequence = static_cast<uint16_t>((Message[6] << 8 | Message[7]) + 1);
    Message[6] = static_cast<uint8_t>(Sequence >> 8);
    Message[7] = static_cast<uint8_t>(Sequence);
  }
  if (Spec.WrongLength) Message.pop_back();
  const auto Ttl = static_cast<uint8_t>(Spec.ReplyTtl - (OffLink ? 1 : 0));
  if (V6) return Ipv6Datagram(Fields->Destination, Fields->Source, IP_PROTOCOL_ICMPV6, Ttl, std::move(Message));
  // The faults are already in the message, so the new checksum covers them. Its own field must be
  // zero while it is summed.
  Message[2] = 0;
  Message[3] = 0;
  const uint16_t Checksum = InternetChecksum(Message.data(), Message.size());
  Message[2] = static_cast<uint8_t>(Checksum >> 8);
  Message[3] = static_cast<uint8_t>(Checksum);
  return Ipv4Datagram(V4(Fields->Destination), V4(Fields->Source), IP_PROTOCOL_ICMP, Ttl, 0, ++Identification,
                      Message);
}

}  // namespace hostfw
