/*
 * Builds the list of interfaces that ifconfig works on. Collect reads each handle's interface
 * information first, compares the name, and only then reads DNS servers and policy, so an
 * interface that is passed over costs one data read. An entry belongs to a POOL_PTR until it is
 * complete; then the list owns it and its destructor frees it.
 */
#include "shell/commands/network/ifconfig_interfaces.h"

#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"

namespace {

// The information of one interface, or the failing status.
EFI_STATUS ReadInterface(EFI_HANDLE Nic, IFCONFIG_INTERFACE* Interface) {
  STATUS_OR<EFI_IP4_CONFIG2_PROTOCOL*> Config = HandleProtocolOf<EFI_IP4_CONFIG2_PROTOCOL>(Nic);
  if (Config.IsError()) return Config.Status();
  Interface->Nic = Nic;
  Interface->Config = Config.Value();
  STATUS_OR<CONFIG_DATA> Info = ReadConfigData(Interface->Config, Ip4Config2DataTypeInterfaceInfo);
  if (Info.IsError()) return Info.Status();
  // Info() casts the bytes unchecked, so data that does not hold a whole record must be refused
  // before it is stored.
  if (ConfigRecord<EFI_IP4_CONFIG2_INTERFACE_INFO>(Info.Value()) == nullptr) return EFI_PROTOCOL_ERROR;
  // Has to come before the name is copied, since Info() reads from InfoData.
  Interface->InfoData = Info.TakeValue();
  CopyMem(Interface->Name, Interface->Info().Name, sizeof(Interface->Info().Name));
  Interface->Name[EFI_IP4_CONFIG2_INTERFACE_INFO_NAME_SIZE] = u'\0';
  return EFI_SUCCESS;
}

EFI_STATUS ReadSettings(IFCONFIG_INTERFACE* Interface) {
  STATUS_OR<CONFIG_DATA> Dns = ReadConfigData(Interface->Config, Ip4Config2DataTypeDnsServer);
  // Having no DNS servers is normal: EFI_NOT_FOUND leaves DnsData untouched and goes on to the
  // policy.
  if (!Dns.IsError()) {
    Interface->DnsData = Dns.TakeValue();
  } else if (Dns.Status() != EFI_NOT_FOUND) {
    return Dns.Status();
  }
  UINTN Size = sizeof(Interface->Policy);
  return Interface->Config->GetData(Interface->Config, Ip4Config2DataTypePolicy, &Size, &Interface->Policy);
}

}  // namespace

const EFI_IP4_ROUTE_TABLE* IFCONFIG_INTERFACE::Routes() const {
  const EFI_IP4_CONFIG2_INTERFACE_INFO& Record = Info();
  if (Record.RouteTableSize == 0 || Record.RouteTable == nullptr) return nullptr;
  // The table belongs in the same buffer; one that points elsewhere or runs
  // past its end is not read.
  const auto* Start = InfoData.Bytes.Get();
  const auto* Table = reinterpret_cast<const UINT8*>(Record.RouteTable);
  if (Table < Start + sizeof(Record) || Table > Start + InfoData.Size) return nullptr;
  const UINTN Room = static_cast<UINTN>(Start + InfoData.Size - Table);
  // Dividing the room avoids an overflow that multiplying a huge count could cause. With 12-byte
  // entries and 30 bytes left, 2 routes fit and a count of 3 is refused.
  if (Record.RouteTableSize > Room / sizeof(EFI_IP4_ROUTE_TABLE)) return nullptr;
  return Record.RouteTable;
}

IFCONFIG_INTERFACES::~IFCONFIG_INTERFACES() {
  while (!IsListEmpty(&Head)) {
    LIST_ENTRY* Link = Head.ForwardLink;
    // Unlinked before it is freed, because the link lies inside the entry.
    RemoveEntryList(Link);
    PoolDelete(BASE_CR(Link, IFCONFIG_INTERFACE, Link));
  }
}

EFI_STATUS IFCONFIG_INTERFACES::Collect(const HANDLE_BUFFER& Nics, const CHAR16* Name) {
  for (EFI_HANDLE Nic : Nics) {
    POOL_PTR<IFCONFIG_INTERFACE> Interface(PoolNew<IFCONFIG_INTERFACE>());
    if (!Interface) return EFI_OUT_OF_RESOURCES;
    TRY_STATUS(ReadInterface(Nic, Interface.Get()));
    if (Name != nullptr && StrCmp(Name, Interface->Name) != 0) continue;
    TRY_STATUS(ReadSettings(Interface.Get()));
    // Release gives up ownership only after both reads succeeded; on an earlier exit the POOL_PTR
    // frees the entry.
    InsertTailList(&Head, &Interface.Release()->Link);
    if (Name != nullptr) break;
  }
  return EFI_SUCCESS;
}
