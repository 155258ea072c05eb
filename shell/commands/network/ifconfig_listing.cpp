/*
 * Prints the collected interfaces as text blocks, one after another, from the data already read;
 * only the media state is queried while printing. Routes and DNS servers are reached through the
 * counts of IFCONFIG_INTERFACE, which are 0 when there is nothing to read.
 */
#include "shell/commands/network/ifconfig_listing.h"

#include "shell/commands/network/ifconfig_messages.h"
#include "shell/commands/network/ip_addresses.h"
#include "shell/commands/network/media_state.h"
#include "shell/commands/network/network1_group.h"

namespace {

// An address through a message with four %d, the bytes in order.
void PrintAddress(const HII_STRING& Message, const EFI_IPv4_ADDRESS& Address, const CHAR16* Label = nullptr) {
  const UINT8* A = Address.Addr;
  // The arguments have to match the message: with a label it needs a %s ahead of the four %d, as
  // STR_IFC_ROUTE_FIELD has.
  if (Label != nullptr) {
    PrintNetwork1(Message, Label, UINTN{A[0]}, UINTN{A[1]}, UINTN{A[2]}, UINTN{A[3]});
  } else {
    PrintNetwork1(Message, UINTN{A[0]}, UINTN{A[1]}, UINTN{A[2]}, UINTN{A[3]});
  }
}

const CHAR16* MediaText(EFI_HANDLE Nic) {
  switch (InterfaceMediaState(Nic)) {
    case MEDIA_PRESENT:
      return u"Media present";
    case MEDIA_DISCONNECTED:
      return u"Media disconnected";
    default:
      return u"Media state unknown";
  }
}

// The gateway of the default route (subnet and mask both 0.0.0.0).
EFI_IPv4_ADDRESS DefaultGateway(const IFCONFIG_INTERFACE& Interface) {
  const EFI_IP4_ROUTE_TABLE* Routes = Interface.Routes();
  // RouteCount is 0 whenever Routes is nullptr, so the pointer needs no check of its own.
  for (UINTN I = 0; I < Interface.RouteCount(); ++I) {
    if (IsIpv4Zero(Routes[I].SubnetAddress) && IsIpv4Zero(Routes[I].SubnetMask)) return Routes[I].GatewayAddress;
  }
  // All zero, so an interface without a default route shows 0.0.0.0.
  return {};
}

void PrintInterface(const IFCONFIG_INTERFACE& Interface) {
  const EFI_IP4_CONFIG2_INTERFACE_INFO& Info = Interface.Info();
  PrintNetwork1(STR_IFC_RULE);
  PrintNetwork1(STR_IFC_NAME, Interface.Name);
  PrintNetwork1(STR_IFC_MEDIA, MediaText(Interface.Nic));
  // Any policy value other than DHCP is shown as static.
  PrintNetwork1(Interface.Policy == Ip4Config2PolicyDhcp ? STR_IFC_POLICY_DHCP : STR_IFC_POLICY_STATIC);
  PrintNetwork1(STR_IFC_MAC);
  // The size comes from the firmware and is capped at the array, so the loop cannot read past it;
  // an Ethernet size of 6 prints 6 bytes.
  const UINTN MacSize = Info.HwAddressSize < sizeof(Info.HwAddress) ? Info.HwAddressSize : sizeof(Info.HwAddress);
  for (UINTN I = 0; I < MacSize; ++I) {
    if (I != 0) PrintNetwork1(STR_IFC_MAC_SEPARATOR);
    PrintNetwork1(STR_IFC_MAC_BYTE, UINTN{Info.HwAddress.Addr[I]});
  }
  PrintNetwork1(STR_IFC_LINE_END);
  PrintNetwork1(STR_IFC_ADDRESS);
  PrintAddress(STR_IFC_IPV4, Info.StationAddress);
  PrintNetwork1(STR_IFC_MASK);
  PrintAddress(STR_IFC_IPV4, Info.SubnetMask);
  PrintNetwork1(STR_IFC_GATEWAY);
  PrintAddress(STR_IFC_IPV4, DefaultGateway(Interface));
  const EFI_IP4_ROUTE_TABLE* Routes = Interface.Routes();
  PrintNetwork1(STR_IFC_ROUTES, Interface.RouteCount());
  for (UINTN I = 0; I < Interface.RouteCount(); ++I) {
    PrintNetwork1(STR_IFC_ROUTE_ENTRY, I);
    PrintAddress(STR_IFC_ROUTE_FIELD, Routes[I].SubnetAddress, u"Subnet ");
    PrintAddress(STR_IFC_ROUTE_FIELD, Routes[I].SubnetMask, u"Netmask");
    PrintAddress(STR_IFC_ROUTE_FIELD, Routes[I].GatewayAddress, u"Gateway");
  }
  PrintNetwork1(STR_IFC_DNS);
  // The count is the data size divided by 4 bytes an address: 8 bytes print two lines, none prints
  // just the heading.
  for (UINTN I = 0; I < Interface.DnsCount(); ++I) PrintAddress(STR_IFC_DNS_ADDRESS, Interface.DnsServers()[I]);
  PrintNetwork1(STR_IFC_LINE_END);
}

}  // namespace

void PrintInterfaces(const IFCONFIG_INTERFACES& Interfaces) {
  for (const IFCONFIG_INTERFACE* I = Interfaces.First(); I != nullptr; I = Interfaces.After(I)) PrintInterface(*I);
  // Each block opens with a rule, so this one closes the last: two interfaces give three rules.
  PrintNetwork1(STR_IFC_RULE);
}
