/*
 * Publishes a network interface's protocols on one handle, makes IP instances on child handles,
 * and carries datagrams between them and the simulated hosts. A transmitted datagram goes through
 * Send, which queues the responder's answer as a FLIGHT with a timer; when that fires, Arrive
 * takes the flight off the list and Receive offers the datagram to the instances of its IP
 * version. Lend and Recycled manage buffers that an image holds for a while. The static protocol
 * functions find the NIC through the Owner stored behind the protocol structure, and event
 * callbacks find it through the list node passed as context.
 */
#include "hostfw/devices/simulated_nic.h"

#include <algorithm>
#include <cstring>

#include "hostfw/core/host_services.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/ip4_instance.h"
#include "hostfw/devices/ip6_instance.h"
#include "platform/uefi/protocols/device_path.h"

namespace hostfw {

// The bindings and Ip6Config hold this, and firmware gets pointers into the object, so it must
// stay at one address while installed. Settings is declared first in the class because Snp, V4 and
// Responder are constructed from it.
SIMULATED_NIC::SIMULATED_NIC(const NIC_OPTIONS& Spec, std::shared_ptr<PACKET_CAPTURE> Capture)
    : Settings(Spec),
      Capture(std::move(Capture)),
      Snp(Settings),
      V4(Settings),
      Responder(Settings),
      Ip4Binding{{CreateChild, DestroyChild}, this, 4},
      Ip6Binding{{CreateChild, DestroyChild}, this, 6},
      Ip6Config{{Ip6SetData, Ip6GetData, Ip6Register, Ip6Unregister}, this} {}

// The events' contexts point at nodes of Flights and Loans, so the events have to be closed before
// the lists are destroyed, or a late timer or signal would reach freed memory.
SIMULATED_NIC::~SIMULATED_NIC() {
  for (FLIGHT& Flight : Flights) (void)BootServices()->CloseEvent(Flight.Timer);
  for (LOAN& Loan : Loans) (void)BootServices()->CloseEvent(Loan.Recycle);
}

std::vector<IPV6> SIMULATED_NIC::Ipv6Addresses() const {
  // fe80::/64 with the modified EUI-64 interface identifier (RFC 4291, 2.5.1).
  const std::array<uint8_t, 6>& M = Settings.Mac;
  // Flipping bit 0x02 of the first byte and putting FF FE in the middle turns MAC
  // 52:54:00:12:34:56 into fe80::5054:ff:fe12:3456.
  std::vector<IPV6> Addresses = {
      {0xFE, 0x80, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(M[0] ^ 0x02), M[1], M[2], 0xFF, 0xFE, M[3], M[4], M[5]}};
  if (Settings.Address6) Addresses.push_back(*Settings.Address6);
  return Addresses;
}

EFI_STATUS SIMULATED_NIC::Install(const std::vector<UINT8>& DevicePath) {
  // The firmware keeps the pointer to the device path, not a copy, so the bytes live in the member
  // for as long as the protocol is installed.
  Path = DevicePath;
  EFI_STATUS Status = Snp.Create();
  if (EFI_ERROR(Status)) return Status;
  Status = InstallProtocols(&NicHandle, {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Path.data()},
                                         {&EFI_SIMPLE_NETWORK_PROTOCOL::GUID, Snp.Protocol()},
                                         {&EFI_IP4_SERVICE_BINDING_PROTOCOL::GUID, &Ip4Binding.Protocol},
                                         {&EFI_IP4_CONFIG2_PROTOCOL::GUID, V4.Protocol()}});
  if (EFI_ERROR(Status)) return Status;
  Status = InstallProtocols(&NicHandle, {{&EFI_IP6_SERVICE_BINDING_PROTOCOL::GUID, &Ip6Binding.Protocol},
                                         {&EFI_IP6_CONFIG_PROTOCOL::GUID, &Ip6Config.Protocol}});
  // Takes the first group off again; the caller still gets the error of the second installation.
  if (EFI_ERROR(Status)) (void)Uninstall();
  return Status;
}

EFI_STATUS SIMULATED_NIC::Uninstall() {
  // DestroyChild erases the instance it succeeds on, which is what ends this loop. If it refuses,
  // the NIC's own protocols and the remaining instances stay in place.
  while (!Instances.empty()) {
    const EFI_STATUS Status =
        DestroyChild(Instances.back()->Version() == 4 ? &Ip4Binding.Protocol : &Ip6Binding.Protocol,
                     Instances.back()->Handle);
    if (EFI_ERROR(Status)) return Status;
  }
  // The second group may be missing when the installation stopped half way.
  (void)UninstallProtocols(NicHandle, {{&EFI_IP6_SERVICE_BINDING_PROTOCOL::GUID, &Ip6Binding.Protocol},
                                       {&EFI_IP6_CONFIG_PROTOCOL::GUID, &Ip6Config.Protocol}});
  return UninstallProtocols(NicHandle, {{&EFI_DEVICE_PATH_PROTOCOL::GUID, Path.data()},
                                        {&EFI_SIMPLE_NETWORK_PROTOCOL::GUID, Snp.Protocol()},
                                        {&EFI_IP4_SERVICE_BINDING_PROTOCOL::GUID, &Ip4Binding.Protocol},
                                        {&EFI_IP4_CONFIG2_PROTOCOL::GUID, V4.Protocol()}});
}

EFI_STATUS EFIAPI SIMULATED_NIC::CreateChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* Child) {
  if (This == nullptr || Child == nullptr) return EFI_INVALID_PARAMETER;
  // Valid because Protocol is the first member of BINDING, so both have the same address. The same
  // holds for the IP6_CONFIG casts below; keep Protocol first in both structs.
  const BINDING* Binding = reinterpret_cast<BINDING*>(This);
  SIMULATED_NIC* Nic = Binding->Owner;
  std::unique_ptr<IP_INSTANCE> Instance = Binding->Version == 4 ? MakeIp4Instance(*Nic) : MakeIp6Instance(*Nic);
  // Works on a copy so that *Child changes only on success. A null handle asks for a new one;
  // otherwise the protocol is added to the caller's handle. On failure the unique_ptr frees the
  // instance.
  EFI_HANDLE Handle = *Child;
  const EFI_STATUS Status = InstallProtocols(&Handle, {{&Instance->Guid(), Instance->Interface()}});
  if (EFI_ERROR(Status)) return Status;
  Instance->Handle = Handle;
  *Child = Handle;
  Nic->Instances.push_back(std::move(Instance));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SIMULATED_NIC::DestroyChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE Child) {
  if (This == nullptr || Child == nullptr) return EFI_INVALID_PARAMETER;
  const BINDING* Binding = reinterpret_cast<BINDING*>(This);
  SIMULATED_NIC* Nic = Binding->Owner;
  // The version must match too, so the IPv4 binding cannot destroy an IPv6 child, even if both
  // protocols sit on the same handle.
  const auto Found = std::find_if(Nic->Instances.begin(), Nic->Instances.end(), [&](const auto& Instance) {
    return Instance->Handle == Child && Instance->Version() == Binding->Version;
  });
  if (Found == Nic->Instances.end()) return EFI_UNSUPPORTED;
  // Refused while an image still has the instance open.
  const EFI_STATUS Status = UninstallProtocols(Child, {{&(*Found)->Guid(), (*Found)->Interface()}});
  if (EFI_ERROR(Status)) return Status;
  (*Found)->Reset();
  Nic->Instances.erase(Found);
  return EFI_SUCCESS;
}

void SIMULATED_NIC::Send(const std::vector<UINT8>& Datagram, bool OffLink) {
  // Captured before the responder is asked, so datagrams that get no answer are in the capture as
  // well.
  if (Capture) Capture->Write(NowNanoseconds(), Datagram);
  std::optional<std::vector<UINT8>> Reply = Responder.Answer(Datagram, OffLink);
  if (!Reply) return;
  // Flights is a std::list because the timer's context is the node's address, which must not move
  // when other flights are added or removed.
  FLIGHT& Flight = Flights.emplace_back(FLIGHT{this, nullptr, std::move(*Reply)});
  EFI_BOOT_SERVICES* Bs = BootServices();
  // SetTimer counts in units of 100 ns, so a DelayMs of 5 becomes 50,000. The cast widens the
  // value before the multiplication.
  if (EFI_ERROR(Bs->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Arrive, &Flight, &Flight.Timer)) ||
      EFI_ERROR(Bs->SetTimer(Flight.Timer, TimerRelative, static_cast<UINT64>(Settings.DelayMs) * 10'000))) {
    // A reply the firmware cannot time is lost on the way.
    if (Flight.Timer != nullptr) (void)Bs->CloseEvent(Flight.Timer);
    Flights.pop_back();
  }
}

void EFIAPI SIMULATED_NIC::Arrive(EFI_EVENT Event, VOID* Context) {
  auto* Flight = static_cast<FLIGHT*>(Context);
  SIMULATED_NIC* Nic = Flight->Nic;
  // The datagram is moved out and the flight removed before Receive runs, since a receive callback
  // may send again and change Flights. Flight dangles after the removal, which is why Nic was read
  // first.
  const std::vector<UINT8> Datagram = std::move(Flight->Datagram);
  Nic->Flights.remove_if([&](const FLIGHT& F) { return &F == Flight; });
  (void)BootServices()->CloseEvent(Event);
  Nic->Receive(Datagram);
}

void SIMULATED_NIC::Receive(const std::vector<UINT8>& Datagram) {
  const std::optional<DATAGRAM_FIELDS> Fields = ReadDatagram(Datagram);
  // Bytes that do not parse as a datagram are dropped silently.
  if (!Fields) return;
  // An instance's receive callback may destroy instances: offer to a copy of
  // the handles, looking each one up again.
  std::vector<EFI_HANDLE> Handles;
  for (const auto& Instance : Instances)
    if (Instance->Version() == Fields->Version) Handles.push_back(Instance->Handle);
  for (EFI_HANDLE Handle : Handles) {
    const auto Found = std::find_if(Instances.begin(), Instances.end(),
                                    [&](const auto& Instance) { return Instance->Handle == Handle; });
    if (Found != Instances.end()) (*Found)->Offer(Datagram, *Fields);
  }
}

// The loan node owns both the bytes and the event, and its address is the event's context, hence a
// list again. Returns null, with *Recycle unwritten, when the event cannot be created.
UINT8* SIMULATED_NIC::Lend(size_t Size, EFI_EVENT* Recycle) {
  LOAN& Loan = Loans.emplace_back(LOAN{this, nullptr, std::vector<UINT8>(Size)});
  if (EFI_ERROR(BootServices()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, Recycled, &Loan, &Loan.Recycle))) {
    Loans.pop_back();
    return nullptr;
  }
  *Recycle = Loan.Recycle;
  return Loan.Bytes.data();
}

void EFIAPI SIMULATED_NIC::Recycled(EFI_EVENT Event, VOID* Context) {
  auto* Loan = static_cast<LOAN*>(Context);
  SIMULATED_NIC* Nic = Loan->Nic;
  // Frees the lent bytes, so the image must not touch them after signalling. Loan is gone from
  // here on; the event is closed through the parameter.
  Nic->Loans.remove_if([&](const LOAN& L) { return &L == Loan; });
  (void)BootServices()->CloseEvent(Event);
}

// Builds the structure followed directly by its address array in one block. AddressInfo is set for
// the place the block will be copied to, Destination, and not for the returned vector, so the
// result is only usable once copied there.
std::vector<UINT8> SIMULATED_NIC::Ipv6InterfaceInfo(VOID* Destination) const {
  const std::vector<IPV6> Addresses = Ipv6Addresses();
  // Fields not set below stay zero, so the route table is reported as empty.
  EFI_IP6_CONFIG_INTERFACE_INFO Info = {};
  for (size_t I = 0; I < Settings.Name.size(); ++I) Info.Name[I] = static_cast<CHAR16>(Settings.Name[I]);
  Info.IfType = NIC_IF_TYPE_ETHERNET;
  Info.HwAddressSize = static_cast<UINT32>(Settings.Mac.size());
  std::memcpy(Info.HwAddress.Addr, Settings.Mac.data(), Settings.Mac.size());
  Info.AddressInfoCount = static_cast<UINT32>(Addresses.size());
  Info.AddressInfo =
      Destination == nullptr ? nullptr
                             : reinterpret_cast<EFI_IP6_ADDRESS_INFO*>(static_cast<UINT8*>(Destination) + sizeof(Info));
  std::vector<UINT8> Bytes(sizeof(Info) + Addresses.size() * sizeof(EFI_IP6_ADDRESS_INFO));
  std::memcpy(Bytes.data(), &Info, sizeof(Info));
  for (size_t I = 0; I < Addresses.size(); ++I) {
    EFI_IP6_ADDRESS_INFO Entry = {};
    std::memcpy(Entry.Address.Addr, Addresses[I].data(), Addresses[I].size());
    Entry.PrefixLength = NIC_IPV6_PREFIX_LENGTH;
    std::memcpy(Bytes.data() + sizeof(Info) + I * sizeof(Entry), &Entry, sizeof(Entry));
  }
  return Bytes;
}

// The IPv6 settings are fixed, so their notifies never fire: the interface
// information is all there is to read.
EFI_STATUS EFIAPI SIMULATED_NIC::Ip6SetData(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE, UINTN, VOID*) {
  // Every type is refused alike, before looking at the size or data.
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_WRITE_PROTECTED;
}

EFI_STATUS EFIAPI SIMULATED_NIC::Ip6GetData(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                            UINTN* Size, VOID* Data) {
  if (This == nullptr || Size == nullptr || Type >= Ip6ConfigDataTypeMaximum) return EFI_INVALID_PARAMETER;
  if (Type != Ip6ConfigDataTypeInterfaceInfo) return EFI_NOT_FOUND;
  const std::vector<UINT8> Bytes = reinterpret_cast<IP6_CONFIG*>(This)->Owner->Ipv6InterfaceInfo(Data);
  // The size is tested before Data, so the usual first call with a size of 0 and a null buffer
  // learns the needed size. A null buffer with a large enough size is an error instead.
  if (*Size < Bytes.size()) {
    *Size = Bytes.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Data == nullptr) return EFI_INVALID_PARAMETER;
  *Size = Bytes.size();
  std::memcpy(Data, Bytes.data(), Bytes.size());
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SIMULATED_NIC::Ip6Register(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                             EFI_EVENT Event) {
  if (This == nullptr || Event == nullptr || Type >= Ip6ConfigDataTypeMaximum) return EFI_INVALID_PARAMETER;
  auto& Events = reinterpret_cast<IP6_CONFIG*>(This)->Owner->Ip6Notifies;
  const std::pair<UINT32, EFI_EVENT> Entry = {Type, Event};
  // Only the same pair of type and event is a duplicate; one event may be registered for several
  // types.
  if (std::find(Events.begin(), Events.end(), Entry) != Events.end()) return EFI_ACCESS_DENIED;
  Events.push_back(Entry);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SIMULATED_NIC::Ip6Unregister(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                               EFI_EVENT Event) {
  if (This == nullptr || Event == nullptr || Type >= Ip6ConfigDataTypeMaximum) return EFI_INVALID_PARAMETER;
  auto& Events = reinterpret_cast<IP6_CONFIG*>(This)->Owner->Ip6Notifies;
  // Both type and event must match the registration, so an event registered for two types has to
  // be removed twice.
  const auto Found = std::find(Events.begin(), Events.end(), std::pair<UINT32, EFI_EVENT>{Type, Event});
  if (Found == Events.end()) return EFI_NOT_FOUND;
  Events.erase(Found);
  return EFI_SUCCESS;
}

}  // namespace hostfw
