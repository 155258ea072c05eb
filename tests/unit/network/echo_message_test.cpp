// The echo requests ping sends: the Internet checksum against the worked
// example and the edge cases of RFC 1071, and a request's bytes.
#include "shell/commands/network/echo_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ECHO_MESSAGE, InternetChecksumIsTheComplementOfTheFoldedOnesComplementSum) {
  const struct {
    std::vector<UINT8> Bytes;
    UINT16 Checksum;
  } CASES[] = {
      // RFC 1071, 3: the words sum to ddf2.
      {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x220D},
      // An odd last byte is the high half of a word.
      {{0x00, 0x01, 0xF2}, 0x0DFE},
      // The carries fold back in: ffff + ffff + 0002 = 0x20000 -> 0x0002.
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02}, 0xFFFD},
      {{}, 0xFFFF},
  };
  for (const auto& Case : CASES) {
    EXPECT_EQ(InternetChecksum(Case.Bytes.data(), Case.Bytes.size()), Case.Checksum) << Case.Bytes.size();
  }
}

TEST(ECHO_MESSAGE, RequestsCarryTypeSequenceAndTickAndAnIpv4ChecksumThatHolds) {
  for (UINTN Size : {16u, 17u, 100u}) {
    std::vector<UINT8> Message(Size, 0xAA);
    BuildEchoRequest(Message.data(), Size, 4, 0x0102, 0x11223344);
    const auto& Header = *reinterpret_cast<const ICMP_ECHO_MESSAGE*>(Message.data());
    EXPECT_EQ(Header.Type, ICMP_ECHO_REQUEST);
    EXPECT_EQ(Header.Code, 0);
    EXPECT_EQ(Header.Identifier, 0);
    EXPECT_EQ(Message[6], 0x01);
    EXPECT_EQ(Message[7], 0x02);
    EXPECT_EQ(EchoSequence(Header), 0x0102);
    EXPECT_EQ(Header.TimeStamp, 0x11223344u);
    for (UINTN I = sizeof(ICMP_ECHO_MESSAGE); I < Size; ++I) EXPECT_EQ(Message[I], 0) << I;
    // A message with its own checksum in place sums to zero.
    EXPECT_EQ(InternetChecksum(Message.data(), Size), 0) << Size;
  }
  // The IPv6 layer owns the ICMPv6 checksum: it covers a pseudo-header the
  // sender does not see.
  std::vector<UINT8> Message(16);
  BuildEchoRequest(Message.data(), Message.size(), 6, 7, 0);
  EXPECT_EQ(Message[0], ICMPV6_ECHO_REQUEST);
  EXPECT_EQ(Message[2], 0);
  EXPECT_EQ(Message[3], 0);
}

}  // namespace
