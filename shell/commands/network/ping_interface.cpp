/*
 * Walks the network handles in order and returns the first whose configured address fits. ReadInfo
 * fetches the interface record of the IP version, then Ipv4Fits or Ipv6Fits judges it and stores
 * the fitting address in the result. A handle that cannot be read or does not fit just moves the
 * search on to the next.
 */
#include "shell/commands/network/ping_interface.h"

#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/ip4_config2.h"
#include "platform/uefi/protocols/ip6_config.h"
#include "shell/commands/network/config_data.h"
#include "shell/commands/network/ip_addresses.h"
#include "shell/commands/network/media_state.h"
#include "shell/commands/network/network1_group.h"
#include "shell/commands/network/ping_messages.h"

namespace {

// The interface information, or nothing when it cannot be read; a reason
// other than an interface not started yet is reported.
template <typename PROTOCOL, typename DATA_TYPE>
STATUS_OR<CONFIG_DATA> ReadInfo(EFI_HANDLE Nic, DATA_TYPE Type) {
  // A failed protocol lookup is turned into a failed CONFIG_DATA with the same status, so it goes
  // through the same report below as a failed read.
  STATUS_OR<PROTOCOL*> Config = HandleProtocolOf<PROTOCOL>(Nic);
  STATUS_OR<CONFIG_DATA> Info =
      Config.IsError() ? STATUS_OR<CONFIG_DATA>::Failure(Config.Status()) : ReadConfigData(Config.Value(), Type);
  if (Info.IsError() && Info.Status() != EFI_NOT_STARTED) PrintNetwork1(STR_PING_GETDATA, Info.Status());
  return Info;
}

BOOLEAN Ipv4Fits(const CONFIG_DATA& Data, const EFI_IP_ADDRESS* Source, EFI_IP_ADDRESS* Chosen) {
  const auto* Info = ConfigRecord<EFI_IP4_CONFIG2_INTERFACE_INFO>(Data);
  if (Info == nullptr) return FALSE;
  const EFI_IPv4_ADDRESS& Station = Info->StationAddress;
  const BOOLEAN Fits = Source != nullptr ? Ipv4Equal(Station, Source->v4)
                                         : !IsIpv4Zero(Station) && !IsIpv4LinkLocal(Station);
  if (Fits) Chosen->v4 = Station;
  return Fits;
}

BOOLEAN Ipv6Fits(const CONFIG_DATA& Data, const EFI_IP_ADDRESS* Source, EFI_IP_ADDRESS* Chosen) {
  const auto* Info = ConfigRecord<EFI_IP6_CONFIG_INTERFACE_INFO>(Data);
  if (Info == nullptr || Info->AddressInfo == nullptr) return FALSE;
  // The address list belongs in the same buffer; one that runs past it is not
  // read.
  const UINT8* Start = Data.Bytes.Get();
  const auto* List = reinterpret_cast<const UINT8*>(Info->AddressInfo);
  // The upper bound also keeps the subtraction below from going negative and becoming a huge
  // UINTN.
  if (List < Start + sizeof(*Info) || List > Start + Data.Size) return FALSE;
  // Rounds down, so a partial entry at the end is not read. With room for 3 entries and a count of
  // 5, the loop visits 3; a list that starts at the very end of the buffer gives 0.
  const UINTN Room = static_cast<UINTN>(Start + Data.Size - List) / sizeof(EFI_IP6_ADDRESS_INFO);
  const UINTN Count = Info->AddressInfoCount < Room ? Info->AddressInfoCount : Room;
  for (UINTN I = 0; I < Count; ++I) {
    const EFI_IPv6_ADDRESS& Address = Info->AddressInfo[I].Address;
    const BOOLEAN Fits = Source != nullptr ? CompareMem(&Address, &Source->v6, sizeof(Address)) == 0
                                           : !IsIpv6Unspecified(Address) && !IsIpv6LinkLocal(Address);
    if (Fits) {
      // Copied by value, so the result does not depend on the buffer Data holds.
      Chosen->v6 = Address;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

STATUS_OR<PING_INTERFACE> ChoosePingInterface(const HANDLE_BUFFER& Nics, UINT8 IpVersion,
                                              const EFI_IP_ADDRESS* Source) {
  // Only MEDIA_DISCONNECTED rules an interface out: one that cannot detect media answers
  // MEDIA_UNKNOWN and can still be chosen.
  for (EFI_HANDLE Nic : Nics) {
    // A source names the interface, cable or not: let sending say so.
    if (Source == nullptr && InterfaceMediaState(Nic) == MEDIA_DISCONNECTED) continue;
    PING_INTERFACE Chosen = {Nic, {}};
    if (IpVersion == 6) {
      STATUS_OR<CONFIG_DATA> Info = ReadInfo<EFI_IP6_CONFIG_PROTOCOL>(Nic, Ip6ConfigDataTypeInterfaceInfo);
      if (!Info.IsError() && Ipv6Fits(Info.Value(), Source, &Chosen.Source)) return Chosen;
    } else {
      STATUS_OR<CONFIG_DATA> Info = ReadInfo<EFI_IP4_CONFIG2_PROTOCOL>(Nic, Ip4Config2DataTypeInterfaceInfo);
      if (!Info.IsError() && Ipv4Fits(Info.Value(), Source, &Chosen.Source)) return Chosen;
    }
  }
  return STATUS_OR<PING_INTERFACE>::Failure(EFI_NOT_FOUND);
}
