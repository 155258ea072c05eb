// What ping puts on the simulated wire, read back from the capture file
// (--nic-pcap) as a packet analyser reads it: IPv4 and IPv6 echo requests
// with good checksums, the sizes asked for and their sequence numbers; and
// nothing at all for a command line ping refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

uint32_t Little32(const std::vector<uint8_t>& B, size_t At) {
  return static_cast<uint32_t>(B[At] | B[At + 1] << 8 | B[At + 2] << 16 | static_cast<uint32_t>(B[At + 3]) << 24);
}
uint16_t Big16(const std::vector<uint8_t>& B, size_t At) { return static_cast<uint16_t>(B[At] << 8 | B[At + 1]); }

// RFC 1071, written out again here so that the check does not lean on the
// code it checks.
uint16_t Checksum(const uint8_t* Bytes, size_t Size, uint32_t Sum = 0) {
  for (size_t I = 0; I < Size; ++I) Sum += I % 2 == 0 ? static_cast<uint32_t>(Bytes[I]) << 8 : Bytes[I];
  while (Sum >> 16) Sum = (Sum & 0xFFFF) + (Sum >> 16);
  return static_cast<uint16_t>(~Sum);
}

struct RECORD {
  std::vector<uint8_t> Datagram;
};

class CAPTURE_TEST : public ::testing::Test {
 protected:
  void SetUp() override {
    Work = fs::path(::testing::TempDir()) / ("network-capture-" + std::to_string(getpid()));
    fs::create_directories(Work);
  }
  void TearDown() override { fs::remove_all(Work); }

  // Runs the shell on one interface with Keys and reads the capture back.
  std::vector<RECORD> Capture(const std::string& Keys) {
    const fs::path File = Work / "wire.pcap";
    const std::string Command = "timeout 60 " + (BuildFolder() / "uefi-host").string() +
                                " --nic eth0,mac=52:54:00:12:34:56,ip=192.0.2.10/24,ip6=2001:db8::10,delay=5" +
                                " --nic-pcap " + File.string() + " --keys '" + Keys + "' " +
                                (BuildFolder() / "images" / "Shell.efi").string() +
                                " -nostartup -noversion -nomap </dev/null >/dev/null 2>&1";
    (void)std::system(Command.c_str());
    std::ifstream Input(File, std::ios::binary);
    const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(Input)), std::istreambuf_iterator<char>());
    std::vector<RECORD> Records;
    EXPECT_GE(Bytes.size(), 24u);
    if (Bytes.size() < 24) return Records;
    EXPECT_EQ(Little32(Bytes, 0), 0xA1B2C3D4u);  // classic pcap, microseconds
    EXPECT_EQ(Little32(Bytes, 20), 101u);        // raw IP
    for (size_t At = 24; At + 16 <= Bytes.size();) {
      const uint32_t Length = Little32(Bytes, At + 8);
      EXPECT_EQ(Length, Little32(Bytes, At + 12));
      EXPECT_LE(At + 16 + Length, Bytes.size());
      Records.push_back({std::vector<uint8_t>(Bytes.begin() + static_cast<long>(At + 16),
                                              Bytes.begin() + static_cast<long>(At + 16 + Length))});
      At += 16 + Length;
    }
    return Records;
  }

  fs::path Work;
};

TEST_F(CAPTURE_TEST, PingSendsEchoRequestsWithGoodChecksumsOfTheSizeAskedFor) {
  const std::vector<RECORD> Records =
      Capture("ping -n 3 -l 100 192.0.2.1{enter}ping -_ip6 -n 2 -l 41 2001:db8::1{enter}");
  ASSERT_EQ(Records.size(), 5u);
  for (uint16_t Sequence = 1; Sequence <= 3; ++Sequence) {
    const std::vector<uint8_t>& D = Records[Sequence - 1].Datagram;
    ASSERT_EQ(D.size(), 120u);
    EXPECT_EQ(D[0], 0x45);                   // version 4, 20-byte header
    EXPECT_EQ(Big16(D, 2), 120u);            // total length
    EXPECT_EQ(D[8], 128);                    // ping's time to live
    EXPECT_EQ(D[9], 1);                      // ICMP
    EXPECT_EQ(Checksum(D.data(), 20), 0);    // header checksum
    EXPECT_EQ((std::vector<uint8_t>(D.begin() + 12, D.begin() + 20)),
              (std::vector<uint8_t>{192, 0, 2, 10, 192, 0, 2, 1}));
    const uint8_t* Icmp = D.data() + 20;
    EXPECT_EQ(Icmp[0], 8);                   // echo request
    EXPECT_EQ(Icmp[1], 0);
    EXPECT_EQ(Checksum(Icmp, 100), 0);       // the message's own checksum
    EXPECT_EQ(Big16(D, 26), Sequence);
  }
  for (uint16_t Sequence = 1; Sequence <= 2; ++Sequence) {
    const std::vector<uint8_t>& D = Records[2 + Sequence].Datagram;
    ASSERT_EQ(D.size(), 81u);
    EXPECT_EQ(D[0] >> 4, 6);
    EXPECT_EQ(Big16(D, 4), 41u);             // payload length, odd on purpose
    EXPECT_EQ(D[6], 58);                     // ICMPv6
    EXPECT_EQ(D[7], 128);                    // ping's hop limit
    const uint8_t* Icmp = D.data() + 40;
    EXPECT_EQ(Icmp[0], 128);                 // echo request
    // RFC 4443, 2.3: over the pseudo-header of both addresses, the length and
    // the next header.
    uint32_t Sum = 41 + 58;
    for (size_t I = 8; I < 40; I += 2) Sum += static_cast<uint32_t>(D[I] << 8 | D[I + 1]);
    EXPECT_EQ(Checksum(Icmp, 41, Sum), 0);
    EXPECT_EQ(Big16(D, 46), Sequence);
  }
}

TEST_F(CAPTURE_TEST, ARefusedCommandLineSendsNothing) {
  const std::vector<RECORD> Records = Capture(
      "ping -n 0 192.0.2.1{enter}ping -n 10001 192.0.2.1{enter}ping -l 15 192.0.2.1{enter}"
      "ping -l 32769 192.0.2.1{enter}ping 1.2.3{enter}ping 1.2.3.256{enter}ping -_ip6 ::g{enter}"
      "ping 169.254.7.1{enter}ping -_ip6 fe80::1{enter}ping -s 192.0.2.99 192.0.2.1{enter}");
  EXPECT_EQ(Records.size(), 0u);
}

}  // namespace
