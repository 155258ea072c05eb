// Addresses as whole texts, as ping and ifconfig take them: dotted decimal
// IPv4 and RFC 4291 IPv6, and the near misses that must be refused.
#include "tests/unit/devpath/devpath_fixture.h"

namespace {

TEST_F(DEVPATH_TEST, Ipv4TextIsFourDecimalPartsUpTo255AndNothingElse) {
  const struct {
    std::string Text;
    bool Accepted;
    std::vector<UINT8> Address;
  } CASES[] = {
      {"192.0.2.1", true, {192, 0, 2, 1}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"1.2.3", false, {}},
      {"1.2.3.256", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1.2.3.4:80", false, {}},
      {"1.2.3.0256", false, {}},
      {"1.2..4", false, {}},
      {" 1.2.3.4", false, {}},
      {"1.2.3.-4", false, {}},
      {"", false, {}},
  };
  for (const auto& Case : CASES) {
    EFI_IPv4_ADDRESS Address = {};
    ASSERT_EQ(TextToIpv4Address(Wide(Case.Text).c_str(), &Address), Case.Accepted) << Case.Text;
    if (Case.Accepted) {
      EXPECT_EQ(std::vector<UINT8>(Address.Addr, Address.Addr + 4), Case.Address) << Case.Text;
    }
  }
  EXPECT_FALSE(TextToIpv4Address(nullptr, nullptr));
}

// A single :: stands for as many zero groups as are left out: 2001:db8::1 names three groups, so
// the gap fills five. Each group is stored high byte first, db8 as 0D B8. A second gap would make
// the split ambiguous, and seven groups without a gap leave the address short.
TEST_F(DEVPATH_TEST, Ipv6TextHasEightGroupsOrOneGap) {
  const struct {
    std::string Text;
    bool Accepted;
    std::vector<UINT8> Address;
  } CASES[] = {
      {"2001:db8::1", true, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"fe80::5054:ff:fe12:3456", true, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x50, 0x54, 0, 0xFF, 0xFE, 0x12, 0x34, 0x56}},
      {"::", true, std::vector<UINT8>(16, 0)},
      {"1:2:3:4:5:6:7:8", true, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
      {"::g", false, {}},
      {"1::2::3", false, {}},
      {"12345::", false, {}},
      {"1:2:3:4:5:6:7", false, {}},
      {"[::1]:80", false, {}},
      {"192.0.2.1", false, {}},
      {"", false, {}},
  };
  for (const auto& Case : CASES) {
    EFI_IPv6_ADDRESS Address = {};
    ASSERT_EQ(TextToIpv6Address(Wide(Case.Text).c_str(), &Address), Case.Accepted) << Case.Text;
    if (Case.Accepted) {
      EXPECT_EQ(std::vector<UINT8>(Address.Addr, Address.Addr + 16), Case.Address) << Case.Text;
    }
  }
}

}  // namespace
