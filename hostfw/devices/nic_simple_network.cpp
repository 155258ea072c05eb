/*
 * Presents a simulated interface as a Simple Network protocol that has a mode and a state but
 * carries no frames. The constructor fills the function table and the mode from the NIC_OPTIONS,
 * and Create then adds the event. Each state service finds its object through From and checks or
 * changes ModeData.State, which callers also see through the protocol's Mode pointer. The states
 * run from stopped through started to initialized, and Shutdown and Stop lead back one step each.
 */
#include "hostfw/devices/nic_simple_network.h"

#include <cstring>

#include "hostfw/devices/installer.h"

namespace hostfw {

namespace {

constexpr UINT32 ETHERNET_HEADER_SIZE = 14;
// The payload limit without the link header, so a full frame would be 1500 + 14 = 1514 bytes.
constexpr UINT32 ETHERNET_MTU = 1500;

// The slots this interface does not offer, each with its own signature.
template <typename... ARGS>
EFI_STATUS EFIAPI NotOffered(EFI_SIMPLE_NETWORK_PROTOCOL* This, ARGS...) {
  // A null This is reported as a bad parameter first, as in the services that are implemented.
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_UNSUPPORTED;
}

// Does nothing, and so never signals the event: a caller that waits for a packet is not woken by
// it.
void EFIAPI NoPacket(EFI_EVENT, VOID*) {}

}  // namespace

NIC_SIMPLE_NETWORK::NIC_SIMPLE_NETWORK(const NIC_OPTIONS& Spec) {
  // The protocol leads back to this object, and P.Mode points into it, so the object must stay
  // where it is while the protocol is in use.
  Snp.Owner = this;
  EFI_SIMPLE_NETWORK_PROTOCOL& P = Snp.Protocol;
  P.Revision = EFI_SIMPLE_NETWORK_PROTOCOL_REVISION;
  P.Start = Start;
  P.Stop = Stop;
  P.Initialize = Initialize;
  P.Reset = Reset;
  P.Shutdown = Shutdown;
  P.ReceiveFilters = NotOffered<UINT32, UINT32, BOOLEAN, UINTN, EFI_MAC_ADDRESS*>;
  P.StationAddress = NotOffered<BOOLEAN, EFI_MAC_ADDRESS*>;
  P.Statistics = NotOffered<BOOLEAN, UINTN*, EFI_NETWORK_STATISTICS*>;
  P.MCastIpToMac = NotOffered<BOOLEAN, EFI_IP_ADDRESS*, EFI_MAC_ADDRESS*>;
  P.NvData = NotOffered<BOOLEAN, UINTN, UINTN, VOID*>;
  P.GetStatus = GetStatus;
  P.Transmit = NotOffered<UINTN, UINTN, VOID*, EFI_MAC_ADDRESS*, EFI_MAC_ADDRESS*, UINT16*>;
  P.Receive = NotOffered<UINTN*, UINTN*, VOID*, EFI_MAC_ADDRESS*, EFI_MAC_ADDRESS*, UINT16*>;
  // Must be null until Create succeeds, since the destructor closes whatever event it finds here.
  P.WaitForPacket = nullptr;
  P.Mode = &ModeData;
  // Initialized: the interface's network stack brought it up.
  ModeData.State = EfiSimpleNetworkInitialized;
  ModeData.HwAddressSize = static_cast<UINT32>(Spec.Mac.size());
  ModeData.MediaHeaderSize = ETHERNET_HEADER_SIZE;
  ModeData.MaxPacketSize = ETHERNET_MTU;
  ModeData.ReceiveFilterMask = EFI_SIMPLE_NETWORK_RECEIVE_UNICAST | EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST;
  ModeData.ReceiveFilterSetting = ModeData.ReceiveFilterMask;
  ModeData.MaxMCastFilterCount = MAX_MCAST_FILTER_CNT;
  // Only the first six bytes of each address are set; the rest stay zero from ModeData's
  // initializer. HwAddressSize tells callers how many count.
  std::memcpy(ModeData.CurrentAddress.Addr, Spec.Mac.data(), Spec.Mac.size());
  std::memcpy(ModeData.PermanentAddress.Addr, Spec.Mac.data(), Spec.Mac.size());
  std::memset(ModeData.BroadcastAddress.Addr, 0xFF, Spec.Mac.size());
  ModeData.IfType = NIC_IF_TYPE_ETHERNET;
  ModeData.MediaPresentSupported = TRUE;
  ModeData.MediaPresent = Spec.NoMedia ? FALSE : TRUE;
}

NIC_SIMPLE_NETWORK::~NIC_SIMPLE_NETWORK() {
  if (Snp.Protocol.WaitForPacket != nullptr) (void)BootServices()->CloseEvent(Snp.Protocol.WaitForPacket);
}

EFI_STATUS NIC_SIMPLE_NETWORK::Create() {
  return BootServices()->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, NoPacket, this, &Snp.Protocol.WaitForPacket);
}

NIC_SIMPLE_NETWORK* NIC_SIMPLE_NETWORK::From(EFI_SIMPLE_NETWORK_PROTOCOL* This) {
  // The cast relies on Protocol being the first member of SNP_PROTOCOL, so both share one address.
  // Putting a member before it would break every service.
  return This == nullptr ? nullptr : reinterpret_cast<SNP_PROTOCOL*>(This)->Owner;
}

EFI_STATUS EFIAPI NIC_SIMPLE_NETWORK::Start(EFI_SIMPLE_NETWORK_PROTOCOL* This) {
  NIC_SIMPLE_NETWORK* Nic = From(This);
  if (Nic == nullptr) return EFI_INVALID_PARAMETER;
  // The interface begins initialized, so a first Start answers EFI_ALREADY_STARTED; it succeeds
  // only after Shutdown and Stop.
  if (Nic->ModeData.State != EfiSimpleNetworkStopped) return EFI_ALREADY_STARTED;
  Nic->ModeData.State = EfiSimpleNetworkStarted;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NIC_SIMPLE_NETWORK::Stop(EFI_SIMPLE_NETWORK_PROTOCOL* This) {
  NIC_SIMPLE_NETWORK* Nic = From(This);
  if (Nic == nullptr) return EFI_INVALID_PARAMETER;
  if (Nic->ModeData.State == EfiSimpleNetworkStopped) return EFI_NOT_STARTED;
  // An initialized interface has to go through Shutdown before it can be stopped.
  if (Nic->ModeData.State == EfiSimpleNetworkInitialized) return EFI_DEVICE_ERROR;
  Nic->ModeData.State = EfiSimpleNetworkStopped;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NIC_SIMPLE_NETWORK::Initialize(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN, UINTN) {
  NIC_SIMPLE_NETWORK* Nic = From(This);
  if (Nic == nullptr) return EFI_INVALID_PARAMETER;
  // Started and initialized are both accepted, so a repeated Initialize succeeds. The requested
  // buffer sizes are ignored, as no frames are buffered.
  if (Nic->ModeData.State == EfiSimpleNetworkStopped) return EFI_NOT_STARTED;
  Nic->ModeData.State = EfiSimpleNetworkInitialized;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NIC_SIMPLE_NETWORK::Reset(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN) {
  NIC_SIMPLE_NETWORK* Nic = From(This);
  if (Nic == nullptr) return EFI_INVALID_PARAMETER;
  return Nic->ModeData.State == EfiSimpleNetworkInitialized ? EFI_SUCCESS : EFI_NOT_STARTED;
}

EFI_STATUS EFIAPI NIC_SIMPLE_NETWORK::Shutdown(EFI_SIMPLE_NETWORK_PROTOCOL* This) {
  NIC_SIMPLE_NETWORK* Nic = From(This);
  if (Nic == nullptr) return EFI_INVALID_PARAMETER;
  if (Nic->ModeData.State != EfiSimpleNetworkInitialized) return EFI_NOT_STARTED;
  // Back to started, not stopped: Initialize may follow directly, without another Start.
  Nic->ModeData.State = EfiSimpleNetworkStarted;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NIC_SIMPLE_NETWORK::GetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32* InterruptStatus,
                                                VOID** TxBuf) {
  NIC_SIMPLE_NETWORK* Nic = From(This);
  if (Nic == nullptr) return EFI_INVALID_PARAMETER;
  if (Nic->ModeData.State != EfiSimpleNetworkInitialized) return EFI_NOT_STARTED;
  if (InterruptStatus != nullptr) *InterruptStatus = 0;
  // Null means that no transmit buffer is being handed back, which always holds here because
  // Transmit is not offered.
  if (TxBuf != nullptr) *TxBuf = nullptr;
  return EFI_SUCCESS;
}

}  // namespace hostfw
