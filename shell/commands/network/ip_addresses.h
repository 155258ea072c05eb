// What the network commands need to know about addresses: the special IPv4
// ranges (RFC 1122, RFC 3927), contiguous subnet masks, and the IPv6
// unspecified, link-local and multicast addresses (RFC 4291).
#pragma once

#include "platform/uefi/base.h"

inline UINT32 Ipv4Number(const EFI_IPv4_ADDRESS& Address) {
  return static_cast<UINT32>(Address.Addr[0]) << 24 | static_cast<UINT32>(Address.Addr[1]) << 16 |
         static_cast<UINT32>(Address.Addr[2]) << 8 | Address.Addr[3];
}

inline BOOLEAN Ipv4Equal(const EFI_IPv4_ADDRESS& Left, const EFI_IPv4_ADDRESS& Right) {
  return Ipv4Number(Left) == Ipv4Number(Right);
}

inline BOOLEAN IsIpv4Zero(const EFI_IPv4_ADDRESS& Address) { return Ipv4Number(Address) == 0; }
inline BOOLEAN IsIpv4Broadcast(const EFI_IPv4_ADDRESS& Address) { return Ipv4Number(Address) == 0xFFFFFFFF; }
inline BOOLEAN IsIpv4Multicast(const EFI_IPv4_ADDRESS& Address) { return (Address.Addr[0] & 0xF0) == 0xE0; }
inline BOOLEAN IsIpv4LinkLocal(const EFI_IPv4_ADDRESS& Address) {
  return Address.Addr[0] == 169 && Address.Addr[1] == 254;
}

// The prefix length of a contiguous mask (0.0.0.0 to 255.255.255.255), -1 for
// any other.
inline INTN Ipv4PrefixLength(const EFI_IPv4_ADDRESS& Mask) {
  const UINT32 Bits = Ipv4Number(Mask);
  const UINT32 Host = ~Bits;
  // Contiguous: the host bits are one run of ones at the bottom.
  if ((Host & (Host + 1)) != 0) return -1;
  INTN Length = 0;
  for (UINT32 Bit = 0x80000000; Bit != 0 && (Bits & Bit) != 0; Bit >>= 1) ++Length;
  return Length;
}

inline BOOLEAN IsIpv6Unspecified(const EFI_IPv6_ADDRESS& Address) {
  for (UINT8 Byte : Address.Addr)
    if (Byte != 0) return FALSE;
  return TRUE;
}
inline BOOLEAN IsIpv6LinkLocal(const EFI_IPv6_ADDRESS& Address) {
  return Address.Addr[0] == 0xFE && (Address.Addr[1] & 0xC0) == 0x80;
}
inline BOOLEAN IsIpv6Multicast(const EFI_IPv6_ADDRESS& Address) { return Address.Addr[0] == 0xFF; }
