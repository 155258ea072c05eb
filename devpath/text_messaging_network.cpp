// Network and radio messaging nodes: MAC, IPv4, IPv6, Vlan, Infiniband, Uri, Dns,
// Bluetooth, BluetoothLE and Wi-Fi.
#include "devpath/node_table.h"

namespace {

// IPv4 and IPv6 share this table. The values are the IP protocol numbers stored in the node.
constexpr DEVPATH_KEYWORD IP_PROTOCOLS[] = {{u"TCP", 6}, {u"UDP", 17}};
// Closed set: Ipv4ToText refuses a node whose value is not listed here, so a new address type
// needs a row here and a higher limit in Ipv4FromText.
constexpr DEVPATH_KEYWORD IPV4_TYPES[] = {{u"DHCP", 0}, {u"Static", 1}};
// Also a closed set: Ipv6ToText refuses other origins, and Ipv6FromText is limited to 2, the last
// value listed.
constexpr DEVPATH_KEYWORD IPV6_ORIGINS[] = {
    {u"Static", 0}, {u"StatelessAutoConfigure", 1}, {u"StatefulAutoConfigure", 2}};

// Interface types 0 and 1 (experimental and 10 Mb Ethernet, RFC 1700) carry a
// 6-byte address; the 32-byte field holds longer ones for other link layers.
UINTN MacAddressSize(UINT8 IfType) { return IfType <= 1 ? 6 : 32; }

// Builds a node that is a header followed directly by the text, one byte for each CHAR16 unit. The
// length of the text lives only in the node length: no room is reserved for a terminating zero.
EFI_STATUS NewAsciiNode(NODE_BUILDER& Builder, UINT8 SubType, CHAR16_VIEW Text) {
  UINT8* Node = Builder.NewBytes(MESSAGING_DEVICE_PATH, SubType, DEVICE_PATH_NODE_HEADER_SIZE, Text.Length);
  if (Node == nullptr) return Builder.Status();
  // The space was sized from Text.Length above, so the copy fills the node exactly. Text that
  // cannot be copied makes the whole node invalid, although the builder has already handed out its
  // bytes.
  return CopyAsciiArgument(Text, Node + DEVICE_PATH_NODE_HEADER_SIZE) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

}  // namespace

// Like the other writers here, it settles whether the node can be put into words before
// Writer.Open. Returning false after that would leave a half-written name in the output.
bool MacToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Mac = NodeAs<MAC_ADDR_DEVICE_PATH>(Node);
  if (Mac == nullptr) return false;
  const UINTN Size = MacAddressSize(Mac->IfType);
  // Only Size bytes are printed, so anything set beyond them would be lost in the text. With
  // IfType 1 this checks bytes 6 to 31; with IfType 6 Size is 32 and nothing is left to check.
  if (!IsZeroBytes(Mac->MacAddress + Size, sizeof(Mac->MacAddress) - Size)) return false;
  Writer.Open(u"MAC");
  Writer.HexBytes(Mac->MacAddress, Size);
  Writer.Hex(Mac->IfType);
  Writer.Close();
  return true;
}

EFI_STATUS MacFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Mac = Builder.New<MAC_ADDR_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP);
  if (Mac == nullptr) return Builder.Status();
  // The address has to be given. Its length is not checked against the interface type, which is
  // only read afterwards.
  if (!Arguments.Has(0)) return EFI_INVALID_PARAMETER;
  Arguments.HexBytes(0, Mac->MacAddress, sizeof(Mac->MacAddress));
  Mac->IfType = Arguments.U8(1);
  // The reads above return no status of their own, so the result of the conversion comes from
  // Finish. Its argument is the number of arguments this form has, and must change with them.
  return Arguments.Finish(2);
}

bool Ipv4ToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Ip = NodeAs<IPV4_DEVICE_PATH>(Node);
  // The address type is refused here because the reader accepts no number above 1. Protocol is not
  // tested, since Ipv4FromText takes numbers up to 0xFFFF there.
  if (Ip == nullptr || KeywordFor(IPV4_TYPES, CountOf(IPV4_TYPES), Ip->StaticIpAddress) == nullptr) return false;
  Writer.Open(u"IPv4");
  Writer.Ipv4(Ip->RemoteIpAddress, Ip->RemotePort);
  // A display-only text stops after the remote address and port. The full form has six arguments,
  // in the order in which Ipv4FromText numbers them.
  if (!Writer.DisplayOnly) {
    Writer.Keyword(IP_PROTOCOLS, CountOf(IP_PROTOCOLS), Ip->Protocol);
    Writer.Keyword(IPV4_TYPES, CountOf(IPV4_TYPES), Ip->StaticIpAddress);
    Writer.Ipv4(Ip->LocalIpAddress, Ip->LocalPort);
    // Gateway and mask have no port field in the node, hence the 0 here and the null port pointer
    // when they are read.
    Writer.Ipv4(Ip->GatewayIpAddress, 0);
    Writer.Ipv4(Ip->SubnetMask, 0);
  }
  Writer.Close();
  return true;
}

EFI_STATUS Ipv4FromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Ip = Builder.New<IPV4_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_IPV4_DP);
  if (Ip == nullptr) return Builder.Status();
  // Ports are parsed into locals and assigned at the end, so that no pointer to a field of the
  // packed node, which need not be aligned, is passed on.
  UINT16 RemotePort = 0;
  UINT16 LocalPort = 0;
  Arguments.Ipv4(0, Ip->RemoteIpAddress, &RemotePort);
  Ip->Protocol = static_cast<UINT16>(Arguments.Keyword(1, IP_PROTOCOLS, CountOf(IP_PROTOCOLS), 0, 0xFFFF));
  Ip->StaticIpAddress = static_cast<BOOLEAN>(Arguments.Keyword(2, IPV4_TYPES, CountOf(IPV4_TYPES), 0, 1));
  Arguments.Ipv4(3, Ip->LocalIpAddress, &LocalPort);
  Arguments.Ipv4(4, Ip->GatewayIpAddress, nullptr);
  Arguments.Ipv4(5, Ip->SubnetMask, nullptr);
  Ip->RemotePort = RemotePort;
  Ip->LocalPort = LocalPort;
  return Arguments.Finish(6);
}

bool Ipv6ToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Ip = NodeAs<IPV6_DEVICE_PATH>(Node);
  // Origin and prefix length are held to the limits the reader uses, 2 and 128, so a node outside
  // them is refused instead of giving text that could not be read back.
  if (Ip == nullptr || KeywordFor(IPV6_ORIGINS, CountOf(IPV6_ORIGINS), Ip->IpAddressOrigin) == nullptr ||
      Ip->PrefixLength > 128) {
    return false;
  }
  Writer.Open(u"IPv6");
  Writer.Ipv6(Ip->RemoteIpAddress, Ip->RemotePort);
  // As with IPv4, the display form keeps only the remote end. The last argument of the full form
  // is a prefix length in place of a subnet mask.
  if (!Writer.DisplayOnly) {
    Writer.Keyword(IP_PROTOCOLS, CountOf(IP_PROTOCOLS), Ip->Protocol);
    Writer.Keyword(IPV6_ORIGINS, CountOf(IPV6_ORIGINS), Ip->IpAddressOrigin);
    Writer.Ipv6(Ip->LocalIpAddress, Ip->LocalPort);
    Writer.Ipv6(Ip->GatewayIpAddress, 0);
    Writer.Decimal(Ip->PrefixLength);
  }
  Writer.Close();
  return true;
}

EFI_STATUS Ipv6FromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Ip = Builder.New<IPV6_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_IPV6_DP);
  if (Ip == nullptr) return Builder.Status();
  UINT16 RemotePort = 0;
  UINT16 LocalPort = 0;
  Arguments.Ipv6(0, Ip->RemoteIpAddress, &RemotePort);
  Ip->Protocol = static_cast<UINT16>(Arguments.Keyword(1, IP_PROTOCOLS, CountOf(IP_PROTOCOLS), 0, 0xFFFF));
  Ip->IpAddressOrigin = static_cast<UINT8>(Arguments.Keyword(2, IPV6_ORIGINS, CountOf(IPV6_ORIGINS), 0, 2));
  Arguments.Ipv6(3, Ip->LocalIpAddress, &LocalPort);
  Arguments.Ipv6(4, Ip->GatewayIpAddress, nullptr);
  // 128 is the number of bits in an IPv6 address, and so the longest possible prefix.
  Ip->PrefixLength = static_cast<UINT8>(Arguments.Number(5, 0, 128));
  Ip->RemotePort = RemotePort;
  Ip->LocalPort = LocalPort;
  return Arguments.Finish(6);
}

bool VlanToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Vlan = NodeAs<VLAN_DEVICE_PATH>(Node);
  if (Vlan == nullptr) return false;
  Writer.Open(u"Vlan");
  Writer.Decimal(Vlan->VlanId);
  Writer.Close();
  return true;
}

EFI_STATUS VlanFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Vlan = Builder.New<VLAN_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_VLAN_DP);
  if (Vlan == nullptr) return Builder.Status();
  // The whole 16-bit field is accepted and is not narrowed to the 12 bits of an Ethernet VLAN ID.
  // VlanToText prints it unmasked as well.
  Vlan->VlanId = Arguments.U16(0);
  return Arguments.Finish(1);
}

bool InfinibandToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Ib = NodeAs<INFINIBAND_DEVICE_PATH>(Node);
  if (Ib == nullptr) return false;
  Writer.Open(u"Infiniband");
  Writer.Hex(Ib->ResourceFlags);
  // The port GID is a plain 16-byte array in the node; it borrows the GUID notation only for its
  // text.
  Writer.GuidBytes(Ib->PortGid);
  Writer.Hex(Ib->ServiceId);
  Writer.Hex(Ib->TargetPortId);
  Writer.Hex(Ib->DeviceId);
  Writer.Close();
  return true;
}

EFI_STATUS InfinibandFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Ib = Builder.New<INFINIBAND_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP);
  if (Ib == nullptr) return Builder.Status();
  Ib->ResourceFlags = Arguments.U32(0);
  // Parsed as a GUID and then copied as raw bytes, the counterpart of GuidBytes in the writer. The
  // copy also avoids treating the byte array as an aligned EFI_GUID.
  const EFI_GUID PortGid = Arguments.Guid(1);
  CopyMem(Ib->PortGid, &PortGid, sizeof(PortGid));
  Ib->ServiceId = Arguments.U64(2);
  Ib->TargetPortId = Arguments.U64(3);
  Ib->DeviceId = Arguments.U64(4);
  return Arguments.Finish(5);
}

bool UriToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const UINTN Length = DevicePathNodeLength(Node) - DEVICE_PATH_NODE_HEADER_SIZE;
  const UINT8* Uri = reinterpret_cast<const UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE;
  // The true flag goes with UriFromText, which takes the argument list as one text. The iSCSI and
  // Wi-Fi names, read as a single argument, pass false.
  if (!IsPlainArgument(Uri, Length, true)) return false;
  Writer.Open(u"Uri");
  Writer.Ascii(Uri, Length);
  Writer.Close();
  return true;
}

// The whole argument list is the URI: it may hold commas of its own.
EFI_STATUS UriFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  return NewAsciiNode(Builder, MSG_URI_DP, Arguments.All());
}

bool DnsToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN Size = 0;
  const auto* Dns = NodeAtLeast<DNS_DEVICE_PATH>(Node, &Size);
  // The addresses must fill whole slots. An IPv6 node without servers is refused because its text
  // would be an empty list, from which DnsFromText has no address to learn the family.
  if (Dns == nullptr || Size % DNS_ADDRESS_SIZE != 0 || Dns->IsIPv6 > 1 || (Dns->IsIPv6 == 1 && Size == 0)) {
    return false;
  }
  const UINT8* Addresses = NodeData(Dns);
  // An IPv4 address uses the first 4 bytes of its slot. The text has no place for the rest, so
  // they must be zero. For IPv6 the loop ends at once, as the whole slot is printed.
  for (UINTN Offset = 0; Offset < Size && Dns->IsIPv6 == 0; Offset += DNS_ADDRESS_SIZE) {
    if (!IsZeroBytes(Addresses + Offset + 4, DNS_ADDRESS_SIZE - 4)) return false;
  }
  Writer.Open(u"Dns");
  for (UINTN Offset = 0; Offset < Size; Offset += DNS_ADDRESS_SIZE) {
    if (Dns->IsIPv6 != 0) {
      Writer.Ipv6(Addresses + Offset, 0);
    } else {
      Writer.Ipv4(Addresses + Offset, 0);
    }
  }
  Writer.Close();
  return true;
}

EFI_STATUS DnsFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  const UINTN Count = Arguments.Count();
  // One slot for each argument, reserved before any is parsed, so the loop below can address its
  // slot by index.
  auto* Dns = Builder.New<DNS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_DNS_DP, Count * DNS_ADDRESS_SIZE);
  if (Dns == nullptr) return Builder.Status();
  for (UINTN I = 0; I < Count; ++I) {
    UINT8* Address = NodeData(Dns) + I * DNS_ADDRESS_SIZE;
    // IPv4 is tried first and IPv6 only if that fails; the outcome also tells the family of this
    // server.
    const bool IsIpv4 = ParseIpv4(Arguments.Raw(I), Address, nullptr);
    if (!IsIpv4 && !ParseIpv6(Arguments.Raw(I), Address, nullptr)) return EFI_INVALID_PARAMETER;
    // Every server is of the one family the node names.
    if (I != 0 && (Dns->IsIPv6 == 0) != IsIpv4) return EFI_INVALID_PARAMETER;
    // Set after the comparison above, so each later server is checked against the family already
    // stored. An IPv4 server followed by an IPv6 one stores 0, then fails at index 1.
    Dns->IsIPv6 = IsIpv4 ? 0 : 1;
  }
  return Arguments.Finish(Count);
}

bool BluetoothToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Bluetooth = NodeAs<BLUETOOTH_DEVICE_PATH>(Node);
  if (Bluetooth == nullptr) return false;
  Writer.Open(u"Bluetooth");
  Writer.HexBytes(Bluetooth->Address, sizeof(Bluetooth->Address));
  Writer.Close();
  return true;
}

EFI_STATUS BluetoothFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Bluetooth = Builder.New<BLUETOOTH_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP);
  if (Bluetooth == nullptr) return Builder.Status();
  UINTN Count = 0;
  Arguments.HexBytes(0, Bluetooth->Address, sizeof(Bluetooth->Address), &Count);
  // A Bluetooth address has one fixed length, unlike a MAC address, so a shorter one is an error
  // and not a partly filled field.
  if (Count != sizeof(Bluetooth->Address)) return EFI_INVALID_PARAMETER;
  return Arguments.Finish(1);
}

bool BluetoothLeToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Bluetooth = NodeAs<BLUETOOTH_LE_DEVICE_PATH>(Node);
  if (Bluetooth == nullptr) return false;
  Writer.Open(u"BluetoothLE");
  Writer.HexBytes(Bluetooth->Address, sizeof(Bluetooth->Address));
  Writer.Hex(Bluetooth->AddressType);
  Writer.Close();
  return true;
}

EFI_STATUS BluetoothLeFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Bluetooth = Builder.New<BLUETOOTH_LE_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP);
  if (Bluetooth == nullptr) return Builder.Status();
  UINTN Count = 0;
  Arguments.HexBytes(0, Bluetooth->Address, sizeof(Bluetooth->Address), &Count);
  // Checked before the address type is read: a short address is refused whatever follows it.
  if (Count != sizeof(Bluetooth->Address)) return EFI_INVALID_PARAMETER;
  Bluetooth->AddressType = Arguments.U8(1);
  return Arguments.Finish(2);
}

bool WifiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Wifi = NodeAs<WIFI_DEVICE_PATH>(Node);
  if (Wifi == nullptr) return false;
  // The name ends at the first zero byte or, when it fills the field, at the end of the field with
  // no terminator.
  UINTN Length = 0;
  while (Length < sizeof(Wifi->SSId) && Wifi->SSId[Length] != 0) ++Length;
  // Bytes after the first zero would vanish from the text. A field holding "ab" and then zeros
  // gives length 2 and passes; "ab", a zero and "c" is refused.
  if (!IsZeroBytes(Wifi->SSId + Length, sizeof(Wifi->SSId) - Length) || !IsPlainArgument(Wifi->SSId, Length, false)) {
    return false;
  }
  Writer.Open(u"Wi-Fi");
  Writer.Ascii(Wifi->SSId, Length);
  Writer.Close();
  return true;
}

EFI_STATUS WifiFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Wifi = Builder.New<WIFI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_WIFI_DP);
  if (Wifi == nullptr) return Builder.Status();
  const CHAR16_VIEW Ssid = Arguments.Text(0);
  // This has to precede the copy, which is not told the size of the field. A name exactly as long
  // as the field is accepted.
  if (Ssid.Length > sizeof(Wifi->SSId)) return EFI_INVALID_PARAMETER;
  if (!CopyAsciiArgument(Ssid, Wifi->SSId)) return EFI_INVALID_PARAMETER;
  return Arguments.Finish(1);
}
