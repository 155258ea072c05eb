/*
 * Implements EFI_IP6_PROTOCOL for one instance on a simulated interface, in the same shape as the
 * IPv4 one: static entry points find the object behind the protocol pointer, and IP_INSTANCE
 * handles the receive tokens. Configure picks the station address and may fix a single peer, which
 * then limits both what is received and where Transmit may send. Transmit joins the fragments,
 * decides whether the datagram leaves the link, and completes the token before it returns.
 */
#include "hostfw/devices/ip6_instance.h"

#include <algorithm>
#include <cstring>

#include "hostfw/devices/installer.h"

namespace hostfw {

namespace {

// The IPv6 payload length field leaves out the 40-byte header, so all 65535 bytes are available,
// unlike in IPv4.
constexpr UINT32 IPV6_MAX_PAYLOAD = 65535;
constexpr IPV6 UNSPECIFIED = {};

IPV6 V6(const EFI_IPv6_ADDRESS& A) {
  IPV6 Address;
  std::memcpy(Address.data(), A.Addr, Address.size());
  return Address;
}

// Tests the ten leading bits of fe80::/10. The second byte may run from 0x80 to 0xBF: febf::1
// passes, as 0xBF & 0xC0 is 0x80, while fec0::1 gives 0xC0 and does not.
bool IsLinkLocal(const IPV6& A) { return A[0] == 0xFE && (A[1] & 0xC0) == 0x80; }

class IP6_INSTANCE final : public IP_INSTANCE {
 public:
  explicit IP6_INSTANCE(SIMULATED_NIC& Nic) : IP_INSTANCE(Nic) {
    // The order has to follow the members of EFI_IP6_PROTOCOL, which has Neighbors between Routes
    // and Transmit.
    Ip6 = {{GetModeData, Configure, Groups, Routes, Neighbors, Transmit, Receive, Cancel, Poll}, this};
  }

  UINT8 Version() const override { return 6; }
  const EFI_GUID& Guid() const override { return EFI_IP6_PROTOCOL::GUID; }
  VOID* Interface() override { return &Ip6.Protocol; }

 private:
  // From casts the caller's protocol pointer to this struct, which works only while Protocol is
  // the first member.
  struct PROTOCOL {
    EFI_IP6_PROTOCOL Protocol;
    IP6_INSTANCE* Owner;
  };

  static IP6_INSTANCE* From(EFI_IP6_PROTOCOL* This) {
    return This == nullptr ? nullptr : reinterpret_cast<PROTOCOL*>(This)->Owner;
  }

  // An instance with a destination of its own hears only that peer.
  bool Wants(const DATAGRAM_FIELDS& Fields) const override {
    const bool Protocol = Data.AcceptAnyProtocol || Fields.Protocol == Data.DefaultProtocol;
    const IPV6 Peer = V6(Data.DestinationAddress);
    // The whole 16-byte destination must equal the station address, so a datagram to a multicast
    // group is not taken.
    return Protocol && Fields.Destination == Station && (Peer == UNSPECIFIED || Peer == Fields.Source);
  }

  size_t ReceiveDataSize() const override { return sizeof(EFI_IP6_RECEIVE_DATA); }

  // Copies the datagram behind the receive structure in Block and points the header and the single
  // fragment into that copy. ReadDatagram sets HeaderLength to the fixed 40 bytes, so a datagram
  // of 104 bytes yields 64 bytes of data, and any extension headers would be part of them.
  VOID* FillReceiveData(const std::vector<UINT8>& Datagram, const DATAGRAM_FIELDS& Fields, UINT8* Block,
                        EFI_EVENT Recycle) override {
    UINT8* Bytes = Block + sizeof(EFI_IP6_RECEIVE_DATA);
    std::memcpy(Bytes, Datagram.data(), Datagram.size());
    auto* Rx = reinterpret_cast<EFI_IP6_RECEIVE_DATA*>(Block);
    *Rx = {};
    Rx->RecycleSignal = Recycle;
    Rx->HeaderLength = static_cast<UINT32>(Fields.HeaderLength);
    Rx->Header = reinterpret_cast<EFI_IP6_HEADER*>(Bytes);
    Rx->DataLength = static_cast<UINT32>(Datagram.size() - Fields.HeaderLength);
    Rx->FragmentCount = 1;
    Rx->FragmentTable[0] = {Rx->DataLength, Bytes + Fields.HeaderLength};
    return Rx;
  }

  EFI_STATUS DoConfigure(const EFI_IP6_CONFIG_DATA* Config) {
    if (Config == nullptr) {
      Reset();
      return EFI_SUCCESS;
    }
    const std::vector<IPV6> Own = Nic.Ipv6Addresses();
    IPV6 Chosen = V6(Config->StationAddress);
    if (Chosen == UNSPECIFIED) {
      // With no address asked for, the last one listed is used, so the order Ipv6Addresses returns
      // them in decides the default.
      Chosen = Own.back();
    } else if (std::find(Own.begin(), Own.end(), Chosen) == Own.end()) {
      return EFI_INVALID_PARAMETER;
    }
    // Stored only after the address has been accepted, so a refused call keeps the former
    // configuration.
    Data = *Config;
    Station = Chosen;
    Configured = true;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoTransmit(EFI_IP6_COMPLETION_TOKEN* Token) {
    if (Token == nullptr || Token->Event == nullptr || Token->Packet.TxData == nullptr) return EFI_INVALID_PARAMETER;
    if (!Configured) return EFI_NOT_STARTED;
    const EFI_IP6_TRANSMIT_DATA& Tx = *Token->Packet.TxData;
    IPV6 Destination = V6(Tx.DestinationAddress);
    const IPV6 Peer = V6(Data.DestinationAddress);
    // An unspecified destination means the configured peer. With a peer set, naming another
    // address is an error; with none, each transmit has to name its destination.
    if (Destination == UNSPECIFIED) Destination = Peer;
    if (Destination == UNSPECIFIED || (Peer != UNSPECIFIED && Destination != Peer) || Tx.FragmentCount == 0) {
      return EFI_INVALID_PARAMETER;
    }
    if (Tx.ExtHdrsLength != 0) return EFI_UNSUPPORTED;
    std::vector<UINT8> Payload;
    for (UINT32 I = 0; I < Tx.FragmentCount; ++I) {
      const EFI_IP6_FRAGMENT_DATA& Fragment = Tx.FragmentTable[I];
      if (Fragment.FragmentBuffer == nullptr || Fragment.FragmentLength == 0) return EFI_INVALID_PARAMETER;
      const auto* Bytes = static_cast<const UINT8*>(Fragment.FragmentBuffer);
      Payload.insert(Payload.end(), Bytes, Bytes + Fragment.FragmentLength);
    }
    // Fragments of 40 and 24 bytes need DataLength 64; any other declared length is refused before
    // anything is sent.
    if (Payload.size() != Tx.DataLength) return EFI_INVALID_PARAMETER;
    if (Payload.size() > IPV6_MAX_PAYLOAD) return EFI_BAD_BUFFER_SIZE;
    if (!Nic.MediaPresent()) return EFI_NO_MEDIA;
    const EFI_IP6_OVERRIDE_DATA* Override = Tx.OverrideData;
    // The next header comes from the transmit data here, not from the configured default protocol
    // as in IPv4; only the hop limit falls back to the configuration.
    const UINT8 NextHeader = Override != nullptr ? Override->Protocol : Tx.NextHeader;
    const UINT8 HopLimit = Override != nullptr ? Override->HopLimit : Data.HopLimit;
    // Off the link: neither link-local nor in the station's prefix.
    const bool OffLink = !IsLinkLocal(Destination) && Destination[0] != 0xFF &&
                         std::memcmp(Destination.data(), Station.data(), NIC_IPV6_PREFIX_LENGTH / 8) != 0;
    // Multicast, with a first byte of 0xFF, counts as on the link too. Unlike IPv4 there is no
    // check for a missing gateway. The payload is moved because it is not needed again and
    // Ipv6Datagram takes its own copy to write a checksum into.
    Nic.Send(Ipv6Datagram(Station, Destination, NextHeader, HopLimit, std::move(Payload)), OffLink);
    // Completed in the same call, after the send, so no transmit token is left waiting for Cancel
    // or Poll.
    Complete(reinterpret_cast<COMPLETION_TOKEN*>(Token), EFI_SUCCESS);
    return EFI_SUCCESS;
  }

  // A null output pointer skips its part. The address list is given even before Configure, whereas
  // the IPv4 instance holds its route table back until then.
  EFI_STATUS DoGetModeData(EFI_IP6_MODE_DATA* Mode, EFI_MANAGED_NETWORK_CONFIG_DATA* Mnp,
                           EFI_SIMPLE_NETWORK_MODE* Snp) {
    if (Mode != nullptr) {
      *Mode = {};
      Mode->IsStarted = Configured;
      Mode->MaxPacketSize = IPV6_MAX_PAYLOAD;
      Mode->ConfigData = Data;
      Mode->IsConfigured = Configured;
      // The caller frees the address list.
      const std::vector<IPV6> Own = Nic.Ipv6Addresses();
      VOID* List = nullptr;
      const UINTN Size = Own.size() * sizeof(EFI_IP6_ADDRESS_INFO);
      if (EFI_ERROR(BootServices()->AllocatePool(EfiBootServicesData, Size, &List))) return EFI_OUT_OF_RESOURCES;
      auto* Info = static_cast<EFI_IP6_ADDRESS_INFO*>(List);
      for (size_t I = 0; I < Own.size(); ++I) {
        std::memcpy(Info[I].Address.Addr, Own[I].data(), Own[I].size());
        Info[I].PrefixLength = NIC_IPV6_PREFIX_LENGTH;
      }
      // Count and list are set together after the entries are filled; if the allocation fails,
      // both are still zero from the clearing above.
      Mode->AddressCount = static_cast<UINT32>(Own.size());
      Mode->AddressList = Info;
    }
    if (Mnp != nullptr) *Mnp = {};
    if (Snp != nullptr) *Snp = *Nic.SimpleNetworkMode();
    return EFI_SUCCESS;
  }

  static EFI_STATUS EFIAPI GetModeData(EFI_IP6_PROTOCOL* This, EFI_IP6_MODE_DATA* Mode,
                                       EFI_MANAGED_NETWORK_CONFIG_DATA* Mnp, EFI_SIMPLE_NETWORK_MODE* Snp) {
    IP6_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->DoGetModeData(Mode, Mnp, Snp);
  }
  static EFI_STATUS EFIAPI Configure(EFI_IP6_PROTOCOL* This, EFI_IP6_CONFIG_DATA* Config) {
    IP6_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->DoConfigure(Config);
  }
  // Shared answer of the three operations below. It checks the pointer, then the state, so
  // EFI_UNSUPPORTED is seen only on a configured instance.
  static EFI_STATUS NotOffered(EFI_IP6_PROTOCOL* This) {
    IP6_INSTANCE* Self = From(This);
    if (Self == nullptr) return EFI_INVALID_PARAMETER;
    return Self->Configured ? EFI_UNSUPPORTED : EFI_NOT_STARTED;
  }
  static EFI_STATUS EFIAPI Groups(EFI_IP6_PROTOCOL* This, BOOLEAN, EFI_IPv6_ADDRESS*) { return NotOffered(This); }
  static EFI_STATUS EFIAPI Routes(EFI_IP6_PROTOCOL* This, BOOLEAN, EFI_IPv6_ADDRESS*, UINT8, EFI_IPv6_ADDRESS*) {
    return NotOffered(This);
  }
  static EFI_STATUS EFIAPI Neighbors(EFI_IP6_PROTOCOL* This, BOOLEAN, EFI_IPv6_ADDRESS*, EFI_MAC_ADDRESS*, UINT32,
                                     BOOLEAN) {
    return NotOffered(This);
  }
  static EFI_STATUS EFIAPI Transmit(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token) {
    IP6_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->DoTransmit(Token);
  }
  static EFI_STATUS EFIAPI Receive(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token) {
    IP6_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->QueueReceive(reinterpret_cast<COMPLETION_TOKEN*>(Token));
  }
  // The base method must be named with its class, because this static function hides it; the same
  // holds for Poll.
  static EFI_STATUS EFIAPI Cancel(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token) {
    IP6_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER
                           : Self->IP_INSTANCE::Cancel(reinterpret_cast<COMPLETION_TOKEN*>(Token));
  }
  static EFI_STATUS EFIAPI Poll(EFI_IP6_PROTOCOL* This) {
    IP6_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->IP_INSTANCE::Poll();
  }

  PROTOCOL Ip6;
  // Zero until the first Configure, which makes the peer address in it unspecified, meaning no
  // fixed peer.
  EFI_IP6_CONFIG_DATA Data = {};
  IPV6 Station = {};
};

}  // namespace

std::unique_ptr<IP_INSTANCE> MakeIp6Instance(SIMULATED_NIC& Nic) { return std::make_unique<IP6_INSTANCE>(Nic); }

}  // namespace hostfw
