/*
 * Implements EFI_IP4_PROTOCOL for one instance on a simulated interface. Firmware calls enter
 * through static functions, which recover the object from the protocol pointer and pass to a Do
 * method or to the queue handling in IP_INSTANCE. Configure has to succeed before Transmit works,
 * as it sets the station address and the defaults that sending and receive filtering read.
 * Outgoing fragments are joined into one datagram and given to the interface; for incoming ones,
 * Wants selects and FillReceiveData lays out the block the caller sees.
 */
#include "hostfw/devices/ip4_instance.h"

#include <cstring>

#include "hostfw/devices/installer.h"

namespace hostfw {

namespace {

// The 16-bit total length field of IPv4 counts the header too, which leaves 65535 - 20 = 65515
// bytes.
constexpr UINT32 IPV4_MAX_PAYLOAD = 65535 - IPV4_HEADER_SIZE;
constexpr IPV4 NO_ADDRESS = {0, 0, 0, 0};

IPV4 V4(const EFI_IPv4_ADDRESS& A) { return {A.Addr[0], A.Addr[1], A.Addr[2], A.Addr[3]}; }

class IP4_INSTANCE final : public IP_INSTANCE {
 public:
  explicit IP4_INSTANCE(SIMULATED_NIC& Nic) : IP_INSTANCE(Nic) {
    // The functions must stand in the member order of EFI_IP4_PROTOCOL; the trailing this becomes
    // Owner, which From reads back.
    Ip4 = {{GetModeData, Configure, Groups, Routes, Transmit, Receive, Cancel, Poll}, this};
  }

  UINT8 Version() const override { return 4; }
  const EFI_GUID& Guid() const override { return EFI_IP4_PROTOCOL::GUID; }
  VOID* Interface() override { return &Ip4.Protocol; }

 private:
  // Protocol has to stay the first member: the caller holds a pointer to it, and From casts that
  // pointer back to the whole struct to reach Owner.
  struct PROTOCOL {
    EFI_IP4_PROTOCOL Protocol;
    IP4_INSTANCE* Owner;
  };

  static IP4_INSTANCE* From(EFI_IP4_PROTOCOL* This) {
    return This == nullptr ? nullptr : reinterpret_cast<PROTOCOL*>(This)->Owner;
  }

  bool Wants(const DATAGRAM_FIELDS& Fields) const override {
    const bool Protocol = Data.AcceptAnyProtocol || Fields.Protocol == Data.DefaultProtocol;
    return Protocol && std::memcmp(Fields.Destination.data(), Station.data(), 4) == 0;
  }

  size_t ReceiveDataSize() const override { return sizeof(EFI_IP4_RECEIVE_DATA); }

  // Block must have room for the receive structure followed by the whole datagram. The header,
  // options and fragment pointers all lead into that one copy, so they are valid only as long as
  // Block is.
  VOID* FillReceiveData(const std::vector<UINT8>& Datagram, const DATAGRAM_FIELDS& Fields, UINT8* Block,
                        EFI_EVENT Recycle) override {
    UINT8* Bytes = Block + sizeof(EFI_IP4_RECEIVE_DATA);
    std::memcpy(Bytes, Datagram.data(), Datagram.size());
    auto* Rx = reinterpret_cast<EFI_IP4_RECEIVE_DATA*>(Block);
    *Rx = {};
    Rx->RecycleSignal = Recycle;
    Rx->HeaderLength = static_cast<UINT32>(Fields.HeaderLength);
    Rx->Header = reinterpret_cast<EFI_IP4_HEADER*>(Bytes);
    // A header of 24 bytes gives 4 bytes of options starting at offset 20; a plain 20-byte header
    // gives length 0 and a null pointer.
    Rx->OptionsLength = static_cast<UINT32>(Fields.HeaderLength - IPV4_HEADER_SIZE);
    Rx->Options = Rx->OptionsLength == 0 ? nullptr : Bytes + IPV4_HEADER_SIZE;
    Rx->DataLength = static_cast<UINT32>(Datagram.size() - Fields.HeaderLength);
    Rx->FragmentCount = 1;
    Rx->FragmentTable[0] = {Rx->DataLength, Bytes + Fields.HeaderLength};
    return Rx;
  }

  // Nothing is stored until every check has passed, so a refused configuration leaves the previous
  // one in force. An explicit address and mask must both equal the interface's own; the instance
  // cannot bring a new address.
  EFI_STATUS DoConfigure(const EFI_IP4_CONFIG_DATA* Config) {
    if (Config == nullptr) {
      Reset();
      return EFI_SUCCESS;
    }
    const IPV4 Own = Nic.Ipv4().StationAddress();
    if (Config->UseDefaultAddress) {
      // The interface has no address yet (DHCP or a manual address pending).
      if (Own == NO_ADDRESS) return EFI_NO_MAPPING;
    } else if (V4(Config->StationAddress) != Own || V4(Config->SubnetMask) != Nic.Ipv4().SubnetMask()) {
      return EFI_INVALID_PARAMETER;
    }
    Data = *Config;
    Station = Own;
    Configured = true;
    return EFI_SUCCESS;
  }

  // The checks run from the token's shape, through the instance's state and the data, to the
  // medium and the route, so the first failure in that order decides the status. Every error
  // return comes before Send and Complete, leaving the token's event unsignalled by this call.
  EFI_STATUS DoTransmit(EFI_IP4_COMPLETION_TOKEN* Token) {
    if (Token == nullptr || Token->Event == nullptr || Token->Packet.TxData == nullptr) return EFI_INVALID_PARAMETER;
    if (!Configured) return EFI_NOT_STARTED;
    const EFI_IP4_TRANSMIT_DATA& Tx = *Token->Packet.TxData;
    const IPV4 Destination = V4(Tx.DestinationAddress);
    if (Destination == NO_ADDRESS || Tx.FragmentCount == 0) return EFI_INVALID_PARAMETER;
    if (Tx.OptionsLength != 0) return EFI_UNSUPPORTED;
    std::vector<UINT8> Payload;
    for (UINT32 I = 0; I < Tx.FragmentCount; ++I) {
      const EFI_IP4_FRAGMENT_DATA& Fragment = Tx.FragmentTable[I];
      if (Fragment.FragmentBuffer == nullptr || Fragment.FragmentLength == 0) return EFI_INVALID_PARAMETER;
      const auto* Bytes = static_cast<const UINT8*>(Fragment.FragmentBuffer);
      Payload.insert(Payload.end(), Bytes, Bytes + Fragment.FragmentLength);
    }
    // The joined fragments must add up to the declared total: 8 and 56 bytes need TotalDataLength
    // 64.
    if (Payload.size() != Tx.TotalDataLength) return EFI_INVALID_PARAMETER;
    if (Payload.size() > IPV4_MAX_PAYLOAD) return EFI_BAD_BUFFER_SIZE;
    if (!Nic.MediaPresent()) return EFI_NO_MEDIA;
    const bool Broadcast = Destination == IPV4{255, 255, 255, 255};
    // A first byte of 224 or more covers multicast, which like broadcast goes straight to the link
    // and needs no gateway. Other addresses outside the subnet fail below with EFI_NOT_FOUND when
    // there is no gateway.
    const bool OnLink = Broadcast || Destination[0] >= 224 || Nic.Ipv4().IsOnLink(Destination);
    if (!OnLink && !Nic.Ipv4().Gateway()) return EFI_NOT_FOUND;
    const EFI_IP4_OVERRIDE_DATA* Override = Tx.OverrideData;
    // Override data replaces all three values together; a zero in one of its fields is sent as
    // zero and does not fall back to the configured default.
    const UINT8 Protocol = Override != nullptr ? Override->Protocol : Data.DefaultProtocol;
    const UINT8 Ttl = Override != nullptr ? Override->TimeToLive : Data.TimeToLive;
    const UINT8 Tos = Override != nullptr ? Override->TypeOfService : Data.TypeOfService;
    Nic.Send(Ipv4Datagram(Station, Destination, Protocol, Ttl, Tos, Nic.NextIdentification(), Payload), !OnLink);
    // The send is finished within this call, so the token is completed at once and never queued.
    // The cast relies on the token starting with the layout of COMPLETION_TOKEN.
    Complete(reinterpret_cast<COMPLETION_TOKEN*>(Token), EFI_SUCCESS);
    return EFI_SUCCESS;
  }

  // Each output is optional, and a null pointer skips its part. An instance that is not configured
  // can still be asked.
  EFI_STATUS DoGetModeData(EFI_IP4_MODE_DATA* Mode, EFI_MANAGED_NETWORK_CONFIG_DATA* Mnp,
                           EFI_SIMPLE_NETWORK_MODE* Snp) {
    if (Mode != nullptr) {
      *Mode = {};
      Mode->IsStarted = Configured;
      Mode->MaxPacketSize = IPV4_MAX_PAYLOAD;
      Mode->ConfigData = Data;
      Mode->IsConfigured = Configured;
      // The caller frees the route table.
      const std::vector<EFI_IP4_ROUTE_TABLE> Routes = Nic.Ipv4().Routes();
      // Without a configuration or any routes, the count stays 0 and the table null from the
      // clearing above, so there is nothing for the caller to free.
      if (Configured && !Routes.empty()) {
        VOID* Table = nullptr;
        const UINTN Size = Routes.size() * sizeof(EFI_IP4_ROUTE_TABLE);
        if (EFI_ERROR(BootServices()->AllocatePool(EfiBootServicesData, Size, &Table))) return EFI_OUT_OF_RESOURCES;
        std::memcpy(Table, Routes.data(), Size);
        Mode->RouteCount = static_cast<UINT32>(Routes.size());
        Mode->RouteTable = static_cast<EFI_IP4_ROUTE_TABLE*>(Table);
      }
    }
    if (Mnp != nullptr) *Mnp = {};
    if (Snp != nullptr) *Snp = *Nic.SimpleNetworkMode();
    return EFI_SUCCESS;
  }

  static EFI_STATUS EFIAPI GetModeData(EFI_IP4_PROTOCOL* This, EFI_IP4_MODE_DATA* Mode,
                                       EFI_MANAGED_NETWORK_CONFIG_DATA* Mnp, EFI_SIMPLE_NETWORK_MODE* Snp) {
    IP4_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->DoGetModeData(Mode, Mnp, Snp);
  }
  static EFI_STATUS EFIAPI Configure(EFI_IP4_PROTOCOL* This, EFI_IP4_CONFIG_DATA* Config) {
    IP4_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->DoConfigure(Config);
  }
  static EFI_STATUS EFIAPI Groups(EFI_IP4_PROTOCOL* This, BOOLEAN, EFI_IPv4_ADDRESS*) {
    IP4_INSTANCE* Self = From(This);
    if (Self == nullptr) return EFI_INVALID_PARAMETER;
    // Parameters are not looked at: an unconfigured instance reports that first, a configured one
    // that groups are unsupported.
    return Self->Configured ? EFI_UNSUPPORTED : EFI_NOT_STARTED;
  }
  static EFI_STATUS EFIAPI Routes(EFI_IP4_PROTOCOL* This, BOOLEAN, EFI_IPv4_ADDRESS*, EFI_IPv4_ADDRESS*,
                                  EFI_IPv4_ADDRESS*) {
    IP4_INSTANCE* Self = From(This);
    if (Self == nullptr) return EFI_INVALID_PARAMETER;
    return Self->Configured ? EFI_UNSUPPORTED : EFI_NOT_STARTED;
  }
  static EFI_STATUS EFIAPI Transmit(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token) {
    IP4_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->DoTransmit(Token);
  }
  static EFI_STATUS EFIAPI Receive(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token) {
    IP4_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->QueueReceive(reinterpret_cast<COMPLETION_TOKEN*>(Token));
  }
  // The static Cancel hides the inherited method of that name, so the base call has to be
  // qualified; Poll below does the same.
  static EFI_STATUS EFIAPI Cancel(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token) {
    IP4_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER
                           : Self->IP_INSTANCE::Cancel(reinterpret_cast<COMPLETION_TOKEN*>(Token));
  }
  static EFI_STATUS EFIAPI Poll(EFI_IP4_PROTOCOL* This) {
    IP4_INSTANCE* Self = From(This);
    return Self == nullptr ? EFI_INVALID_PARAMETER : Self->IP_INSTANCE::Poll();
  }

  PROTOCOL Ip4;
  // The last accepted configuration, whose protocol, TTL and type of service are the defaults for
  // sending.
  EFI_IP4_CONFIG_DATA Data = {};
  IPV4 Station = NO_ADDRESS;
};

}  // namespace

std::unique_ptr<IP_INSTANCE> MakeIp4Instance(SIMULATED_NIC& Nic) { return std::make_unique<IP4_INSTANCE>(Nic); }

}  // namespace hostfw
