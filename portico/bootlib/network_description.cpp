// Network boot and other load-file devices: PXE or HTTP over IPv4 or IPv6
// with the interface's MAC address, or the file a load-file path names.
#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/load_file.h"
#include "portico/bootlib/boot_description.h"
#include "shell/lib/formatter.h"

namespace {

// The address field of the node is longer than this; the description shows its first six bytes.
constexpr UINTN MAC_BYTES = 6;
constexpr UINTN DESCRIPTION_SIZE = 80 * sizeof(CHAR16);

// Returns the handle's own path, not a copy, and only when the handle also offers the load-file
// protocol. Both describers use it to turn away other devices with nullptr.
const EFI_DEVICE_PATH_PROTOCOL* LoadFilePath(EFI_HANDLE Handle) {
  if (HandleProtocolOf<EFI_LOAD_FILE_PROTOCOL>(Handle).IsError()) return nullptr;
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
  return Path.IsError() ? nullptr : Path.Value();
}

bool IsNode(const EFI_DEVICE_PATH_PROTOCOL* Node, UINT8 Type, UINT8 SubType) {
  return DevicePathType(Node) == Type && DevicePathSubType(Node) == SubType;
}

// Writes the high digit first, so 0xA7 becomes "a7", and moves Length on by two. It adds no NUL;
// the caller's buffer must supply one.
void AppendLowerHex(CHAR16* Text, UINTN* Length, UINT8 Byte) {
  static constexpr CHAR16 DIGITS[] = u"0123456789abcdef";
  Text[(*Length)++] = DIGITS[Byte >> 4];
  Text[(*Length)++] = DIGITS[Byte & 0xF];
}

}  // namespace

// Gathers facts in one walk over the path, then formats them, for example "PXEv4
// (MAC:525400123456)" or "HTTPv6 (MAC:525400123456 VLAN5)". The text is a pool allocation handed
// to the caller; nullptr means no load-file path, no MAC node or no memory.
CHAR16* DescribeNetworkBoot(EFI_HANDLE Handle) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = LoadFilePath(Handle);
  if (Path == nullptr) return nullptr;
  MAC_ADDR_DEVICE_PATH Mac = {};
  bool HasMac = false;
  UINT16 Vlan = 0;
  bool HasVlan = false;
  bool Ipv6 = false;
  bool Http = false;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    // Everything up to and including the first MAC node is passed over here, so VLAN, IPv6 and URI
    // nodes count only when they follow it.
    if (!HasMac) {
      // The length test ensures that the copy below stays inside the node.
      if (IsNode(Node, MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP) && DevicePathNodeLength(Node) >= sizeof(Mac)) {
        CopyMem(&Mac, Node, sizeof(Mac));
        HasMac = true;
      }
      continue;
    }
    if (IsNode(Node, MESSAGING_DEVICE_PATH, MSG_VLAN_DP) && DevicePathNodeLength(Node) >= sizeof(VLAN_DEVICE_PATH)) {
      VLAN_DEVICE_PATH Tag;
      CopyMem(&Tag, Node, sizeof(Tag));
      Vlan = Tag.VlanId;
      HasVlan = true;
    }
    // These flags stay set once seen, so the order of the nodes after the MAC does not matter.
    Ipv6 = Ipv6 || IsNode(Node, MESSAGING_DEVICE_PATH, MSG_IPV6_DP);
    Http = Http || IsNode(Node, MESSAGING_DEVICE_PATH, MSG_URI_DP);
  }
  if (!HasMac) return nullptr;
  // The address as twelve lower-case digits, written here: the formatter's
  // hexadecimal is upper case.
  CHAR16 Address[2 * MAC_BYTES + 1] = {};
  UINTN Length = 0;
  for (UINTN I = 0; I < MAC_BYTES; ++I) AppendLowerHex(Address, &Length, Mac.MacAddress[I]);
  // The longest text, with HTTP and a five-digit VLAN, takes 35 characters, well within the 80
  // allocated.
  auto* Text = static_cast<CHAR16*>(AllocateZeroPool(DESCRIPTION_SIZE));
  if (Text == nullptr) return nullptr;
  const CHAR16* Kind = Http ? u"HTTP" : u"PXE";
  // IPv4 is the default: a path without an IPv6 node is described as version 4.
  const UINT32 Version = Ipv6 ? 6 : 4;
  if (HasVlan) {
    (void)FormatText(Text, DESCRIPTION_SIZE, u"%sv%d (MAC:%s VLAN%d)", Kind, Version, Address,
                     static_cast<UINT32>(Vlan));
  } else {
    (void)FormatText(Text, DESCRIPTION_SIZE, u"%sv%d (MAC:%s)", Kind, Version, Address);
  }
  return Text;
}

CHAR16* DescribeLoadFilePath(EFI_HANDLE Handle) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = LoadFilePath(Handle);
  if (Path == nullptr) return nullptr;
  // The first file path node decides the text; later ones are not looked at. A path without one
  // gives nullptr.
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    if (IsNode(Node, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) return ConvertDeviceNodeToText(Node, FALSE, FALSE);
  }
  return nullptr;
}
