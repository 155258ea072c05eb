/*
 * Keeps the IPv4 configuration of one simulated interface and serves it through the IP4 Config2
 * protocol. The static thunks find the object behind the protocol pointer and pass on to SetData
 * and GetData. Readers go through StationAddress, SubnetMask, Gateway and DnsServers, which take
 * their values from Spec under the DHCP policy and from the manually set fields under the static
 * one. Changes signal the events registered for the data type, and a manual address may first wait
 * in Pending until ReadyTimer fires.
 */
#include "hostfw/devices/nic_ipv4_settings.h"

#include <algorithm>
#include <cstring>

#include "hostfw/devices/installer.h"

namespace hostfw {

namespace {

constexpr IPV4 NO_ADDRESS = {0, 0, 0, 0};

uint32_t ToNumber(const IPV4& A) {
  return static_cast<uint32_t>(A[0]) << 24 | static_cast<uint32_t>(A[1]) << 16 | static_cast<uint32_t>(A[2]) << 8 |
         A[3];
}

IPV4 FromNumber(uint32_t N) {
  return {static_cast<uint8_t>(N >> 24), static_cast<uint8_t>(N >> 16), static_cast<uint8_t>(N >> 8),
          static_cast<uint8_t>(N)};
}

// A prefix of 24 gives ~0u << 8, which is 255.255.255.0. Zero is handled apart because shifting a
// 32-bit value by 32 is undefined; Prefix must not exceed 32.
IPV4 MaskOfPrefix(uint8_t Prefix) { return FromNumber(Prefix == 0 ? 0 : ~0u << (32 - Prefix)); }

// The prefix length of a contiguous mask, -1 for any other.
int PrefixOfMask(const IPV4& Mask) {
  const uint32_t N = ToNumber(Mask);
  for (int Prefix = 0; Prefix <= 32; ++Prefix)
    if (ToNumber(MaskOfPrefix(static_cast<uint8_t>(Prefix))) == N) return Prefix;
  return -1;
}

// First bytes from 224 up are multicast, reserved and broadcast addresses.
bool IsUnicast(const IPV4& A) { return A != NO_ADDRESS && A[0] < 224; }

// A station address must be a unicast address that is neither the subnet's
// own number nor its broadcast (on links of 31 and 32 bits every address is
// a host).
bool IsValidStation(const IPV4& Address, const IPV4& Mask) {
  const int Prefix = PrefixOfMask(Mask);
  if (Prefix < 0 || !IsUnicast(Address)) return false;
  if (Prefix >= 31) return true;
  const uint32_t Host = ToNumber(Address) & ~ToNumber(Mask);
  return Host != 0 && Host != (~ToNumber(Mask));
}

// An empty input gives an empty list and true, which is how a list gets cleared. *List may already
// be overwritten when the result is false, so callers should pass a scratch list.
bool ReadAddressList(UINTN Size, const VOID* Data, std::vector<IPV4>* List) {
  if (Size % sizeof(IPV4) != 0) return false;
  List->resize(Size / sizeof(IPV4));
  if (Size != 0) std::memcpy(List->data(), Data, Size);
  return std::all_of(List->begin(), List->end(), IsUnicast);
}

// A size of 0 with null Data is a valid way to ask for the size. Null Data is an error only once
// *Size is large enough.
EFI_STATUS CopyOut(const void* Bytes, UINTN Needed, UINTN* Size, VOID* Data) {
  if (*Size < Needed) {
    *Size = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Data == nullptr) return EFI_INVALID_PARAMETER;
  *Size = Needed;
  std::memcpy(Data, Bytes, Needed);
  return EFI_SUCCESS;
}

}  // namespace

// Config stores a pointer back to this object, which From relies on, so the object must stay at
// its address while the protocol is in use. Under DHCP the manual fields remain empty, because the
// getters read Spec directly.
NIC_IPV4_SETTINGS::NIC_IPV4_SETTINGS(const NIC_OPTIONS& Spec)
    : Config{{SetDataThunk, GetDataThunk, RegisterThunk, UnregisterThunk}, this},
      Spec(Spec),
      Policy(Spec.Dhcp ? Ip4Config2PolicyDhcp : Ip4Config2PolicyStatic) {
  if (Spec.Dhcp) return;
  if (Spec.Address) Manual = MANUAL_ADDRESS{*Spec.Address, MaskOfPrefix(Spec.PrefixLength)};
  if (Spec.Gateway) Gateways.push_back(*Spec.Gateway);
  ManualDns = Spec.DnsServers;
}

NIC_IPV4_SETTINGS::~NIC_IPV4_SETTINGS() {
  // Closing the event also stops a running timer, so OnAddressReady is not called later with a
  // dead object. The registered notify events are not closed here.
  if (ReadyTimer != nullptr) (void)BootServices()->CloseEvent(ReadyTimer);
}

IPV4 NIC_IPV4_SETTINGS::StationAddress() const {
  // Under DHCP a Spec without an address stands for no lease, reported as 0.0.0.0. A manual
  // address still in Pending is not reported either.
  if (Policy == Ip4Config2PolicyDhcp) return Spec.Address.value_or(NO_ADDRESS);
  return Manual ? Manual->Address : NO_ADDRESS;
}

IPV4 NIC_IPV4_SETTINGS::SubnetMask() const {
  if (Policy == Ip4Config2PolicyDhcp) return Spec.Address ? MaskOfPrefix(Spec.PrefixLength) : NO_ADDRESS;
  return Manual ? Manual->Mask : NO_ADDRESS;
}

// Without a station address there is no gateway, even if one is set. Under the static policy the
// first entry of the list counts.
std::optional<IPV4> NIC_IPV4_SETTINGS::Gateway() const {
  if (StationAddress() == NO_ADDRESS) return std::nullopt;
  if (Policy == Ip4Config2PolicyDhcp) return Spec.Gateway;
  if (Gateways.empty()) return std::nullopt;
  return Gateways.front();
}

bool NIC_IPV4_SETTINGS::IsOnLink(const IPV4& Destination) const {
  const uint32_t Mask = ToNumber(SubnetMask());
  return StationAddress() != NO_ADDRESS && (ToNumber(Destination) & Mask) == (ToNumber(StationAddress()) & Mask);
}

std::vector<IPV4> NIC_IPV4_SETTINGS::DnsServers() const {
  if (Policy == Ip4Config2PolicyDhcp) return Spec.Address ? Spec.DnsServers : std::vector<IPV4>();
  return ManualDns;
}

NIC_IPV4_SETTINGS* NIC_IPV4_SETTINGS::From(EFI_IP4_CONFIG2_PROTOCOL* This) {
  // The cast is valid only while the protocol is the first member of CONFIG_PROTOCOL, ahead of
  // Owner.
  return This == nullptr ? nullptr : reinterpret_cast<CONFIG_PROTOCOL*>(This)->Owner;
}

void NIC_IPV4_SETTINGS::Notify(EFI_IP4_CONFIG2_DATA_TYPE Type) {
  // A notify function may unregister its own event: signal a copy of the list.
  const std::vector<EFI_EVENT> Events = Notifies[Type];
  for (EFI_EVENT Event : Events) (void)BootServices()->SignalEvent(Event);
}

EFI_STATUS NIC_IPV4_SETTINGS::SetPolicy(UINT32 NewPolicy) {
  if (NewPolicy >= Ip4Config2PolicyMax) return EFI_INVALID_PARAMETER;
  // Setting the current policy again keeps the manual data and signals nothing.
  if (NewPolicy == Policy) return EFI_SUCCESS;
  Policy = NewPolicy;
  // A real change discards all manual settings. Going from static to DHCP and back therefore ends
  // with no address, not with the values from Spec.
  Manual.reset();
  Pending.reset();
  if (ReadyTimer != nullptr) (void)BootServices()->SetTimer(ReadyTimer, TimerCancel, 0);
  Gateways.clear();
  ManualDns.clear();
  // Signalled after the state is complete, so a notify function that reads back sees the new
  // policy.
  Notify(Ip4Config2DataTypePolicy);
  Notify(Ip4Config2DataTypeInterfaceInfo);
  return EFI_SUCCESS;
}

void EFIAPI NIC_IPV4_SETTINGS::OnAddressReady(EFI_EVENT, VOID* Context) {
  auto* Settings = static_cast<NIC_IPV4_SETTINGS*>(Context);
  // Pending may have been cleared while the timer was still running, as SetData does when the
  // manual address is deleted; there is nothing to apply then.
  if (!Settings->Pending) return;
  Settings->Manual = Settings->Pending;
  Settings->Pending.reset();
  Settings->Notify(Ip4Config2DataTypeManualAddress);
  Settings->Notify(Ip4Config2DataTypeInterfaceInfo);
}

EFI_STATUS NIC_IPV4_SETTINGS::SetManualAddress(const MANUAL_ADDRESS& Address) {
  if (!IsValidStation(Address.Address, Address.Mask)) return EFI_INVALID_PARAMETER;
  if (Spec.ReadyMs == 0) {
    Manual = Address;
    Notify(Ip4Config2DataTypeManualAddress);
    Notify(Ip4Config2DataTypeInterfaceInfo);
    return EFI_SUCCESS;
  }
  // The address is being checked on the link: usable after ReadyMs, and the
  // manual-address notifies say when.
  EFI_BOOT_SERVICES* Bs = BootServices();
  // Created on first use and then reused for later addresses.
  if (ReadyTimer == nullptr) {
    const EFI_STATUS Status =
        Bs->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnAddressReady, this, &ReadyTimer);
    if (EFI_ERROR(Status)) return Status;
  }
  // A second address set before the timer fires replaces the first and restarts the wait. Until
  // then the previous Manual address stays in effect.
  Pending = Address;
  // Timer units are 100 ns, so a millisecond is 10,000 of them: 500 ms gives 5,000,000.
  const EFI_STATUS Status = Bs->SetTimer(ReadyTimer, TimerRelative, static_cast<UINT64>(Spec.ReadyMs) * 10'000);
  // EFI_NOT_READY means that the address was accepted and is still being checked, not that it was
  // refused.
  return EFI_ERROR(Status) ? Status : EFI_NOT_READY;
}

EFI_STATUS NIC_IPV4_SETTINGS::SetData(EFI_IP4_CONFIG2_DATA_TYPE Type, UINTN Size, const VOID* Data) {
  // Null with size 0 is allowed and clears an item.
  if (Data == nullptr && Size != 0) return EFI_INVALID_PARAMETER;
  const bool ManualItem = Type == Ip4Config2DataTypeManualAddress || Type == Ip4Config2DataTypeGateway ||
                          Type == Ip4Config2DataTypeDnsServer;
  // Under DHCP these items cannot even be cleared; the policy has to be set to static first.
  if (ManualItem && Policy == Ip4Config2PolicyDhcp) return EFI_WRITE_PROTECTED;
  switch (Type) {
    case Ip4Config2DataTypePolicy: {
      if (Size != sizeof(UINT32)) return EFI_BAD_BUFFER_SIZE;
      UINT32 NewPolicy = 0;
      std::memcpy(&NewPolicy, Data, sizeof(NewPolicy));
      return SetPolicy(NewPolicy);
    }
    case Ip4Config2DataTypeManualAddress: {
      if (Size == 0) {
        Manual.reset();
        // Also drops an address under check; the timer may still fire, but then finds nothing to
        // apply.
        Pending.reset();
        Notify(Ip4Config2DataTypeManualAddress);
        return EFI_SUCCESS;
      }
      if (Size != sizeof(EFI_IP4_CONFIG2_MANUAL_ADDRESS)) return EFI_BAD_BUFFER_SIZE;
      MANUAL_ADDRESS Address;
      // The input is four bytes of address followed by four of mask.
      std::memcpy(Address.Address.data(), Data, 4);
      std::memcpy(Address.Mask.data(), static_cast<const UINT8*>(Data) + 4, 4);
      return SetManualAddress(Address);
    }
    case Ip4Config2DataTypeGateway:
    case Ip4Config2DataTypeDnsServer: {
      std::vector<IPV4> List;
      // Checked here as well to tell a wrong size from a wrong address: 6 bytes give
      // EFI_BAD_BUFFER_SIZE, while 8 bytes holding a multicast address give EFI_INVALID_PARAMETER.
      // The stored list changes only after both checks.
      if (Size % sizeof(IPV4) != 0) return EFI_BAD_BUFFER_SIZE;
      if (!ReadAddressList(Size, Data, &List)) return EFI_INVALID_PARAMETER;
      (Type == Ip4Config2DataTypeGateway ? Gateways : ManualDns) = List;
      Notify(Type);
      return EFI_SUCCESS;
    }
    case Ip4Config2DataTypeInterfaceInfo:
      return EFI_WRITE_PROTECTED;
    default:
      return EFI_INVALID_PARAMETER;
  }
}

std::vector<EFI_IP4_ROUTE_TABLE> NIC_IPV4_SETTINGS::Routes() const {
  std::vector<EFI_IP4_ROUTE_TABLE> Routes;
  const IPV4 Station = StationAddress();
  if (Station != NO_ADDRESS) {
    EFI_IP4_ROUTE_TABLE Subnet = {};
    const IPV4 Mask = SubnetMask();
    const IPV4 Network = FromNumber(ToNumber(Station) & ToNumber(Mask));
    std::memcpy(Subnet.SubnetAddress.Addr, Network.data(), 4);
    std::memcpy(Subnet.SubnetMask.Addr, Mask.data(), 4);
    Routes.push_back(Subnet);
    if (const std::optional<IPV4> Gateway = this->Gateway()) {
      EFI_IP4_ROUTE_TABLE Default = {};
      std::memcpy(Default.GatewayAddress.Addr, Gateway->data(), 4);
      Routes.push_back(Default);
    }
  }
  return Routes;
}

// The record, then its route table, which RouteTable points at.
std::vector<UINT8> NIC_IPV4_SETTINGS::InterfaceInfo(VOID* Destination) const {
  const std::vector<EFI_IP4_ROUTE_TABLE> Routes = this->Routes();
  const IPV4 Station = StationAddress();
  EFI_IP4_CONFIG2_INTERFACE_INFO Info = {};
  // The record starts zeroed, which supplies the terminator; the name must be shorter than
  // Info.Name.
  for (size_t I = 0; I < Spec.Name.size(); ++I) Info.Name[I] = static_cast<CHAR16>(Spec.Name[I]);
  Info.IfType = NIC_IF_TYPE_ETHERNET;
  Info.HwAddressSize = static_cast<UINT32>(Spec.Mac.size());
  std::memcpy(Info.HwAddress.Addr, Spec.Mac.data(), Spec.Mac.size());
  std::memcpy(Info.StationAddress.Addr, Station.data(), 4);
  const IPV4 Mask = SubnetMask();
  std::memcpy(Info.SubnetMask.Addr, Mask.data(), 4);
  // Counts entries, not bytes.
  Info.RouteTableSize = static_cast<UINT32>(Routes.size());
  // The pointer is computed for the caller's buffer, not for the vector returned here, so the
  // bytes are meaningful only once copied to Destination. In a size query Destination is null, yet
  // the returned size still includes the routes.
  Info.RouteTable = Routes.empty() || Destination == nullptr
                        ? nullptr
                        : reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(static_cast<UINT8*>(Destination) + sizeof(Info));
  std::vector<UINT8> Bytes(sizeof(Info) + Routes.size() * sizeof(EFI_IP4_ROUTE_TABLE));
  std::memcpy(Bytes.data(), &Info, sizeof(Info));
  if (!Routes.empty()) std::memcpy(Bytes.data() + sizeof(Info), Routes.data(), Routes.size() * sizeof(Routes[0]));
  return Bytes;
}

EFI_STATUS NIC_IPV4_SETTINGS::GetData(EFI_IP4_CONFIG2_DATA_TYPE Type, UINTN* Size, VOID* Data) const {
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  switch (Type) {
    case Ip4Config2DataTypeInterfaceInfo: {
      const std::vector<UINT8> Bytes = InterfaceInfo(Data);
      return CopyOut(Bytes.data(), Bytes.size(), Size, Data);
    }
    case Ip4Config2DataTypePolicy:
      return CopyOut(&Policy, sizeof(Policy), Size, Data);
    case Ip4Config2DataTypeManualAddress: {
      // Under DHCP this is the regular answer, since Manual is empty then; the leased address
      // shows in the interface info.
      if (!Manual) return EFI_NOT_FOUND;
      UINT8 Bytes[8];
      std::memcpy(Bytes, Manual->Address.data(), 4);
      std::memcpy(Bytes + 4, Manual->Mask.data(), 4);
      return CopyOut(Bytes, sizeof(Bytes), Size, Data);
    }
    case Ip4Config2DataTypeGateway: {
      // Returns the one gateway in effect, even when a longer list was set. Gateway and DNS
      // servers can be read under DHCP too.
      const std::optional<IPV4> Gateway = this->Gateway();
      if (!Gateway) return EFI_NOT_FOUND;
      return CopyOut(Gateway->data(), Gateway->size(), Size, Data);
    }
    case Ip4Config2DataTypeDnsServer: {
      const std::vector<IPV4> Servers = DnsServers();
      if (Servers.empty()) return EFI_NOT_FOUND;
      return CopyOut(Servers.data(), Servers.size() * sizeof(IPV4), Size, Data);
    }
    default:
      return EFI_INVALID_PARAMETER;
  }
}

EFI_STATUS EFIAPI NIC_IPV4_SETTINGS::SetDataThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                                   UINTN Size, VOID* Data) {
  NIC_IPV4_SETTINGS* Settings = From(This);
  return Settings == nullptr ? EFI_INVALID_PARAMETER : Settings->SetData(Type, Size, Data);
}

EFI_STATUS EFIAPI NIC_IPV4_SETTINGS::GetDataThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                                   UINTN* Size, VOID* Data) {
  NIC_IPV4_SETTINGS* Settings = From(This);
  return Settings == nullptr ? EFI_INVALID_PARAMETER : Settings->GetData(Type, Size, Data);
}

EFI_STATUS EFIAPI NIC_IPV4_SETTINGS::RegisterThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                                    EFI_EVENT Event) {
  NIC_IPV4_SETTINGS* Settings = From(This);
  // Type is used as an index into Notifies, hence the range check.
  if (Settings == nullptr || Event == nullptr || Type >= Ip4Config2DataTypeMaximum) return EFI_INVALID_PARAMETER;
  std::vector<EFI_EVENT>& Events = Settings->Notifies[Type];
  // An event can be registered once per data type, but the same event may serve several types.
  if (std::find(Events.begin(), Events.end(), Event) != Events.end()) return EFI_ACCESS_DENIED;
  Events.push_back(Event);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NIC_IPV4_SETTINGS::UnregisterThunk(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                                      EFI_EVENT Event) {
  NIC_IPV4_SETTINGS* Settings = From(This);
  if (Settings == nullptr || Event == nullptr || Type >= Ip4Config2DataTypeMaximum) return EFI_INVALID_PARAMETER;
  std::vector<EFI_EVENT>& Events = Settings->Notifies[Type];
  const auto Found = std::find(Events.begin(), Events.end(), Event);
  if (Found == Events.end()) return EFI_NOT_FOUND;
  Events.erase(Found);
  return EFI_SUCCESS;
}

}  // namespace hostfw
