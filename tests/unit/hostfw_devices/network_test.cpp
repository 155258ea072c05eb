// The simulated network: the --nic syntax, the hosts' answers to echo
// requests with each fault a test can ask for, and an interface's IPv4
// settings as IPv4 Configuration II shows and changes them.
#include <gtest/gtest.h>

#include <vector>

#include "hostfw/devices/driver_tree.h"
#include "hostfw/devices/echo_responder.h"
#include "hostfw/devices/ip_datagram.h"
#include "hostfw/devices/nic_options.h"
#include "hostfw/testing/firmware_test.h"
#include "platform/uefi/protocols/ip4_config2.h"
#include "platform/uefi/protocols/service_binding.h"
#include "platform/uefi/protocols/simple_network.h"

namespace hostfw {
namespace {

// Turns --nic text into NIC_OPTIONS, and uses those options to drive two layers of the simulated
// network. ECHO_RESPONDER is called directly, with datagrams that EchoRequest builds, so its
// answers and faults can be compared byte by byte. NETWORK_TEST installs a parsed interface as a
// driver tree and leaves its handle and IPv4 Configuration II protocol in Nic and Config. The test
// on that fixture is one sequence: each change starts from the state that the step before it left.
TEST(NIC_OPTIONS, EverySettingAndEveryRefusal) {
  NIC_OPTIONS Spec;
  std::string Error;
  ASSERT_TRUE(ParseNicSpec("eth0,mac=52:54:00:12:34:56,ip=192.0.2.10/24,gw=192.0.2.1,dns=192.0.2.53,"
                           "dns=198.51.100.53,dhcp,ready=100,delay=5,drop=25,ttl=60,badseq,badlen,nomedia,"
                           "ip6=2001:db8::10",
                           &Spec, &Error))
      << Error;
  EXPECT_EQ(Spec.Name, "eth0");
  EXPECT_EQ(Spec.Mac, (std::array<uint8_t, 6>{0x52, 0x54, 0x00, 0x12, 0x34, 0x56}));
  EXPECT_EQ(Spec.Address, (IPV4{192, 0, 2, 10}));
  EXPECT_EQ(Spec.PrefixLength, 24);
  EXPECT_EQ(Spec.Gateway, (IPV4{192, 0, 2, 1}));
  // A repeated dns= adds a server, in the order given, instead of replacing the first.
  EXPECT_EQ(Spec.DnsServers, (std::vector<IPV4>{{192, 0, 2, 53}, {198, 51, 100, 53}}));
  EXPECT_TRUE(Spec.Dhcp && Spec.WrongSequence && Spec.WrongLength && Spec.NoMedia);
  EXPECT_EQ(Spec.ReadyMs, 100u);
  EXPECT_EQ(Spec.DelayMs, 5u);
  EXPECT_EQ(Spec.DropPercent, 25u);
  EXPECT_EQ(Spec.ReplyTtl, 60);
  ASSERT_TRUE(Spec.Address6);
  // The bytes are in network order: 2001:db8::10 starts with 20 01, so index 0 is 0x20.
  EXPECT_EQ((*Spec.Address6)[0], 0x20);

  // A name and a MAC are enough, and the MAC may be twelve digits without colons.
  NIC_OPTIONS Bare;
  ASSERT_TRUE(ParseNicSpec("lan,mac=525400123457", &Bare, &Error)) << Error;
  EXPECT_FALSE(Bare.Address || Bare.Gateway || Bare.Dhcp || Bare.Address6);
  EXPECT_EQ(Bare.ReplyTtl, 64);

  // One fault each, in order: no text, no name, '=' in the name, no MAC, a five-byte MAC, dashes,
  // no prefix length, a prefix above 32, three octets, an octet of 256, a bad hex digit, a
  // percentage above 100, a TTL of 1, a negative delay, a value on a flag, an unknown word, and a
  // name of 33 characters.
  for (const char* Refused :
       {"", ",mac=525400123456", "a=b,mac=525400123456", "eth0", "eth0,mac=52:54:00:12:34", "eth0,mac=52-54-00-12-34-56",
        "eth0,mac=525400123456,ip=192.0.2.10", "eth0,mac=525400123456,ip=192.0.2.10/33",
        "eth0,mac=525400123456,gw=1.2.3", "eth0,mac=525400123456,dns=1.2.3.256", "eth0,mac=525400123456,ip6=::g",
        "eth0,mac=525400123456,drop=101", "eth0,mac=525400123456,ttl=1", "eth0,mac=525400123456,delay=-5",
        "eth0,mac=525400123456,dhcp=1", "eth0,mac=525400123456,fast", "a23456789012345678901234567890123,mac=525400123456"}) {
    NIC_OPTIONS Ignored;
    EXPECT_FALSE(ParseNicSpec(Refused, &Ignored, &Error)) << Refused;
    EXPECT_FALSE(Error.empty()) << Refused;
  }
}

constexpr IPV4 STATION = {192, 0, 2, 10};
constexpr IPV4 PEER = {192, 0, 2, 1};

// Builds a complete datagram from STATION whose ICMP message is Size bytes long, header included.
// Size must be at least 8, because bytes up to index 7 are written without a check. Bytes not set
// here, among them the identifier at 4 and 5, keep the 0x5A fill.
std::vector<uint8_t> EchoRequest(uint8_t Type, uint16_t Sequence, size_t Size, const IPV4& To = PEER) {
  std::vector<uint8_t> Message(Size, 0x5A);
  Message[0] = Type;
  Message[1] = 0;
  // The checksum field has to be zero while the sum is taken; the result is then stored high byte
  // first.
  Message[2] = Message[3] = 0;
  Message[6] = static_cast<uint8_t>(Sequence >> 8);
  Message[7] = static_cast<uint8_t>(Sequence);
  const uint16_t Sum = InternetChecksum(Message.data(), Message.size());
  Message[2] = static_cast<uint8_t>(Sum >> 8);
  Message[3] = static_cast<uint8_t>(Sum);
  return Ipv4Datagram(STATION, To, IP_PROTOCOL_ICMP, 128, 0, 1, Message);
}

TEST(ECHO_RESPONDER, AnswersEchoRequestsWithTheFaultsAskedFor) {
  NIC_OPTIONS Spec;
  ECHO_RESPONDER Plain(Spec);
  const std::optional<std::vector<uint8_t>> Reply = Plain.Answer(EchoRequest(8, 7, 24), false);
  ASSERT_TRUE(Reply);
  const std::optional<DATAGRAM_FIELDS> Fields = ReadDatagram(*Reply);
  ASSERT_TRUE(Fields);
  EXPECT_EQ(Fields->Ttl, 64);
  EXPECT_EQ(std::vector<uint8_t>(Fields->Source.begin(), Fields->Source.begin() + 4),
            std::vector<uint8_t>(PEER.begin(), PEER.end()));
  // Summing data together with its own correct checksum gives 0, so no expected value has to be
  // worked out.
  EXPECT_EQ(InternetChecksum(Reply->data(), IPV4_HEADER_SIZE), 0);
  EXPECT_EQ((*Reply)[20], 0);  // echo reply
  EXPECT_EQ(InternetChecksum(Reply->data() + 20, 24), 0);
  // Low byte of the sequence number: 20 bytes of IPv4 header plus offset 7 in the ICMP message.
  EXPECT_EQ((*Reply)[27], 7);
  EXPECT_EQ(Reply->size(), 44u);
  // One hop further from behind the gateway.
  EXPECT_EQ(ReadDatagram(*Plain.Answer(EchoRequest(8, 8, 24), true))->Ttl, 63);

  // No reply: not an echo request, a broken checksum, a multicast group.
  EXPECT_FALSE(Plain.Answer(EchoRequest(13, 1, 24), false));
  std::vector<uint8_t> Broken = EchoRequest(8, 1, 24);
  // Index 30 is offset 10 of the ICMP message, past its header. The IPv4 header stays valid and
  // only the ICMP checksum fails.
  Broken[30] ^= 1;
  EXPECT_FALSE(Plain.Answer(Broken, false));
  EXPECT_FALSE(Plain.Answer(EchoRequest(8, 1, 24, {224, 0, 0, 1}), false));

  NIC_OPTIONS Faulty;
  Faulty.DropPercent = 50;
  Faulty.WrongSequence = true;
  Faulty.WrongLength = true;
  ECHO_RESPONDER Lossy(Faulty);
  std::vector<bool> Answered;
  for (uint16_t Sequence = 1; Sequence <= 4; ++Sequence) {
    const std::optional<std::vector<uint8_t>> Answer = Lossy.Answer(EchoRequest(8, Sequence, 24), false);
    Answered.push_back(Answer.has_value());
    if (!Answer) continue;
    // The wrong sequence is the requested one plus one: request 1 is answered with 2, request 3
    // with 4.
    EXPECT_EQ((*Answer)[27], Sequence + 1);
    EXPECT_EQ(Answer->size(), 43u);
    // The sum is right for the 23 bytes left of 24, so the short reply is not simply a damaged
    // one: only its length and sequence give it away.
    EXPECT_EQ(InternetChecksum(Answer->data() + 20, 23), 0);
  }
  // Dropping follows a fixed pattern, not chance, so the exact outcome can be compared: at 50
  // percent every second request is lost, starting with the second.
  EXPECT_EQ(Answered, (std::vector<bool>{true, false, true, false}));
}

class NETWORK_TEST : public FIRMWARE_TEST {
 protected:
  void SetUp() override {
    FIRMWARE_TEST::SetUp();
    SAMPLE_DATA Data;
    std::string Error;
    Data.Nics.emplace_back();
    // The test relies on these numbers: station .10 in a /24, and 100 ms before a new manual
    // address takes effect.
    ASSERT_TRUE(ParseNicSpec("eth0,mac=525400123456,ip=192.0.2.10/24,gw=192.0.2.1,ready=100", &Data.Nics.back(), &Error));
    ASSERT_EQ(InstallDriverTree(Data), EFI_SUCCESS);
    AcceptLiveState();
    UINTN Count = 0;
    EFI_HANDLE* Handles = nullptr;
    // The returned buffer belongs to the caller, so the handle is copied out before the buffer is
    // freed.
    ASSERT_EQ(BS()->LocateHandleBuffer(ByProtocol, &EFI_IP4_SERVICE_BINDING_PROTOCOL::GUID, nullptr, &Count, &Handles),
              EFI_SUCCESS);
    ASSERT_EQ(Count, 1u);
    Nic = Handles[0];
    (void)BS()->FreePool(Handles);
    ASSERT_EQ(BS()->HandleProtocol(Nic, &EFI_IP4_CONFIG2_PROTOCOL::GUID, reinterpret_cast<VOID**>(&Config)),
              EFI_SUCCESS);
  }

  // Reads the current settings afresh on each call, with room for four routes behind the
  // structure. Only the structure is copied out: the routes go away with Bytes, so callers may use
  // RouteTableSize but not the table.
  EFI_IP4_CONFIG2_INTERFACE_INFO Info() {
    std::vector<UINT8> Bytes(sizeof(EFI_IP4_CONFIG2_INTERFACE_INFO) + 4 * sizeof(EFI_IP4_ROUTE_TABLE));
    UINTN Size = Bytes.size();
    EXPECT_EQ(Config->GetData(Config, Ip4Config2DataTypeInterfaceInfo, &Size, Bytes.data()), EFI_SUCCESS);
    return *reinterpret_cast<EFI_IP4_CONFIG2_INTERFACE_INFO*>(Bytes.data());
  }

  // Static because CreateEvent takes a plain function pointer. Context must point to an int that
  // outlives the event.
  static void EFIAPI Count(EFI_EVENT, VOID* Context) { ++*static_cast<int*>(Context); }

  EFI_HANDLE Nic = nullptr;
  EFI_IP4_CONFIG2_PROTOCOL* Config = nullptr;
};

TEST_F(NETWORK_TEST, AnInterfaceShowsItsSettingsAndTakesAManualAddressAfterItsDelay) {
  EFI_SIMPLE_NETWORK_PROTOCOL* Snp = nullptr;
  ASSERT_EQ(BS()->HandleProtocol(Nic, &EFI_SIMPLE_NETWORK_PROTOCOL::GUID, reinterpret_cast<VOID**>(&Snp)), EFI_SUCCESS);
  EXPECT_TRUE(Snp->Mode->MediaPresentSupported && Snp->Mode->MediaPresent);

  UINTN Size = 0;
  // A size of zero asks how much room is needed. Here that is the structure and two routes, which
  // fits the buffer in Info.
  ASSERT_EQ(Config->GetData(Config, Ip4Config2DataTypeInterfaceInfo, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, sizeof(EFI_IP4_CONFIG2_INTERFACE_INFO) + 2 * sizeof(EFI_IP4_ROUTE_TABLE));
  EXPECT_EQ(Info().StationAddress.Addr[3], 10);

  int Notified = 0;
  EFI_EVENT Event = nullptr;
  ASSERT_EQ(BS()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Count, &Notified, &Event), EFI_SUCCESS);
  ASSERT_EQ(Config->RegisterDataNotify(Config, Ip4Config2DataTypeManualAddress, Event), EFI_SUCCESS);
  EXPECT_EQ(Config->RegisterDataNotify(Config, Ip4Config2DataTypeManualAddress, Event), EFI_ACCESS_DENIED);
  EFI_IP4_CONFIG2_MANUAL_ADDRESS Manual = {{{192, 0, 2, 77}}, {{255, 255, 255, 0}}};
  // EFI_NOT_READY means accepted but still under way: the old address shows until the delay is
  // over, and then the event is signalled.
  ASSERT_EQ(Config->SetData(Config, Ip4Config2DataTypeManualAddress, sizeof(Manual), &Manual), EFI_NOT_READY);
  EXPECT_EQ(Info().StationAddress.Addr[3], 10);
  // Stall counts microseconds. 99,000 stops 1 ms short of ready=100, and the next 1,000 reach it
  // exactly.
  ASSERT_EQ(BS()->Stall(99'000), EFI_SUCCESS);
  EXPECT_EQ(Notified, 0);
  ASSERT_EQ(BS()->Stall(1'000), EFI_SUCCESS);
  EXPECT_EQ(Notified, 1);
  EXPECT_EQ(Info().StationAddress.Addr[3], 77);
  // Taken off before the event is closed, so that later changes have no closed event to signal.
  EXPECT_EQ(Config->UnregisterDataNotify(Config, Ip4Config2DataTypeManualAddress, Event), EFI_SUCCESS);
  (void)BS()->CloseEvent(Event);

  // Not a host of its subnet.
  Manual.Address.Addr[3] = 255;
  EXPECT_EQ(Config->SetData(Config, Ip4Config2DataTypeManualAddress, sizeof(Manual), &Manual), EFI_INVALID_PARAMETER);
  // Under DHCP the lease's address shows and the manual items are the server's.
  UINT32 Policy = Ip4Config2PolicyDhcp;
  ASSERT_EQ(Config->SetData(Config, Ip4Config2DataTypePolicy, sizeof(Policy), &Policy), EFI_SUCCESS);
  // The address is the spec's ip= again, not the .77 set by hand.
  EXPECT_EQ(Info().StationAddress.Addr[3], 10);
  EFI_IPv4_ADDRESS Dns = {{192, 0, 2, 53}};
  EXPECT_EQ(Config->SetData(Config, Ip4Config2DataTypeDnsServer, sizeof(Dns), &Dns), EFI_WRITE_PROTECTED);
  // Back to static: no address until one is set.
  Policy = Ip4Config2PolicyStatic;
  ASSERT_EQ(Config->SetData(Config, Ip4Config2DataTypePolicy, sizeof(Policy), &Policy), EFI_SUCCESS);
  // The switch brings back neither .77 nor .10, and the routes go with the address.
  EXPECT_EQ(Info().StationAddress.Addr[3], 0);
  EXPECT_EQ(Info().RouteTableSize, 0u);
}

}  // namespace
}  // namespace hostfw
