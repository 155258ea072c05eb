// The hosts behind a simulated interface, as far as echo requests go: every
// unicast destination answers an ICMP (RFC 792) or ICMPv6 (RFC 4443) echo
// request whose checksum holds, unless the interface's drop rate takes it,
// with the faults the interface's NIC_OPTIONS asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hostfw/devices/nic_options.h"

namespace hostfw {

class ECHO_RESPONDER {
 public:
  explicit ECHO_RESPONDER(const NIC_OPTIONS& Spec) : Spec(Spec) {}

  // The reply datagram to Datagram, or nothing (not an echo request, a bad
  // checksum, a multicast or broadcast destination, or dropped). OffLink: the
  // destination lies behind the gateway, one hop further away.
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& Datagram, bool OffLink);

 private:
  bool Drops();

  const NIC_OPTIONS Spec;
  uint64_t Requests = 0;
  uint16_t Identification = 0;
};

}  // namespace hostfw
