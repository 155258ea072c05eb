/*
 * Builds ping's echo requests and computes their checksum: BuildEchoRequest lays the header over a
 * zeroed buffer and, for IPv4 only, sums the finished message.
 */
#include "shell/commands/network/echo_message.h"

#include "platform/runtime/pool.h"

UINT16 InternetChecksum(const UINT8* Bytes, UINTN Size) {
  UINT64 Sum = 0;
  // Stops before an unpaired last byte, which the next line adds as a high byte: 01 02 03 sums to
  // 0x0102 + 0x0300 = 0x0402.
  for (UINTN I = 0; I + 1 < Size; I += 2) Sum += static_cast<UINT32>(Bytes[I]) << 8 | Bytes[I + 1];
  if (Size % 2 != 0) Sum += static_cast<UINT32>(Bytes[Size - 1]) << 8;
  while ((Sum >> 16) != 0) Sum = (Sum & 0xFFFF) + (Sum >> 16);
  return static_cast<UINT16>(~Sum & 0xFFFF);
}

void BuildEchoRequest(UINT8* Message, UINTN Size, UINT8 IpVersion, UINT16 Sequence, UINT32 TimeStamp) {
  ZeroMem(Message, Size);
  ICMP_ECHO_MESSAGE Header = {};
  Header.Type = IpVersion == 6 ? ICMPV6_ECHO_REQUEST : ICMP_ECHO_REQUEST;
  Header.SequenceNum = static_cast<UINT16>((Sequence & 0xFF) << 8 | Sequence >> 8);
  Header.TimeStamp = TimeStamp;
  CopyMem(Message, &Header, sizeof(Header));
  if (IpVersion == 6) return;
  // Must come last, with the checksum field still zero.
  const UINT16 Checksum = InternetChecksum(Message, Size);
  // Stored as the bytes of the network order the sum was taken in.
  Message[2] = static_cast<UINT8>(Checksum >> 8);
  Message[3] = static_cast<UINT8>(Checksum & 0xFF);
}
