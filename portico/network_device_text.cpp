/*
 * Searches device paths for a MAC address node and writes it as text, with a VLAN number when one
 * follows. MacTextOfDevice tries the device's own path first; failing that, it finds the PCI
 * device the path leads to and goes through the child controllers recorded in its open protocol
 * information, handing their paths back to MacTextOfPath. The first text found ends the search.
 */
#include "portico/network_device_text.h"

#include "devpath/devpath.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/pci_io.h"

namespace {

constexpr UINTN ETHERNET_ADDRESS_SIZE = 6;
// Interface types 0 and 1 are Ethernet-like with 6-byte addresses; others
// use the node's whole address field.
constexpr UINT8 FIRST_LONG_ADDRESS_TYPE = 2;

bool IsNode(const EFI_DEVICE_PATH_PROTOCOL* Node, UINT8 SubType) {
  return DevicePathType(Node) == MESSAGING_DEVICE_PATH && DevicePathSubType(Node) == SubType;
}

// Writes the highest digit first and keeps leading zeros: 100 with 4 digits gives "0064", 0x5A
// with 2 gives "5A".
[[nodiscard]] bool AppendHex(STRING_BUILDER& Text, UINT32 Value, UINTN Digits) {
  static constexpr CHAR16 HEX[] = u"0123456789ABCDEF";
  for (UINTN I = Digits; I > 0; --I) {
    if (!Text.TryAppendChar(HEX[(Value >> (4 * (I - 1))) & 0xF])) return false;
  }
  return true;
}

CHAR16* MacTextOfHandle(EFI_HANDLE Handle) {
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Handle);
  return Path.IsError() ? nullptr : MacTextOfPath(Path.Value());
}

// The children that drivers made of the PCI device below Path.
CHAR16* MacTextOfChildren(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // LocateDevicePath advances the pointer it is given to the part of the path it did not match, so
  // it gets a local one and Path stays as it was.
  auto* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path);
  EFI_HANDLE Pci = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_PCI_IO_PROTOCOL::GUID, &Remaining, &Pci))) return nullptr;
  EFI_GUID** Protocols = nullptr;
  UINTN ProtocolCount = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Pci, &Protocols, &ProtocolCount))) return nullptr;
  POOL_PTR<EFI_GUID*> ProtocolsOwner(Protocols);
  for (UINTN P = 0; P < ProtocolCount; ++P) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
    UINTN EntryCount = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(Pci, Protocols[P], &Entries, &EntryCount))) continue;
    POOL_PTR<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> EntriesOwner(Entries);
    for (UINTN E = 0; E < EntryCount; ++E) {
      // With this attribute ControllerHandle is the child; in an entry opened by a driver for
      // itself it would be the PCI device again.
      if ((Entries[E].Attributes & EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) == 0) continue;
      if (CHAR16* Text = MacTextOfHandle(Entries[E].ControllerHandle)) return Text;
    }
  }
  return nullptr;
}

}  // namespace

CHAR16* MacTextOfPath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  const EFI_DEVICE_PATH_PROTOCOL* Node = Path;
  // A MAC node shorter than the structure is stepped over like any other node, which keeps the
  // copy below inside the node.
  while (Node != nullptr && !IsDevicePathEnd(Node) &&
         !(IsNode(Node, MSG_MAC_ADDR_DP) && DevicePathNodeLength(Node) >= sizeof(MAC_ADDR_DEVICE_PATH))) {
    Node = NextDevicePathNode(Node);
  }
  if (Node == nullptr || IsDevicePathEnd(Node)) return nullptr;
  MAC_ADDR_DEVICE_PATH Mac;
  // Nodes follow one another without padding and may be unaligned, so the fields are read from a
  // copy.
  CopyMem(&Mac, Node, sizeof(Mac));
  const UINTN Size = Mac.IfType < FIRST_LONG_ADDRESS_TYPE ? ETHERNET_ADDRESS_SIZE : sizeof(Mac.MacAddress);
  STRING_BUILDER Text;
  if (!Text.TryAppend(u"MAC:")) return nullptr;
  for (UINTN I = 0; I < Size; ++I) {
    if ((I > 0 && !Text.TryAppendChar(u':')) || !AppendHex(Text, Mac.MacAddress[I], 2)) return nullptr;
  }
  // The VLAN node need not come right after the MAC node; the first one long enough is used and
  // the rest are ignored.
  for (const EFI_DEVICE_PATH_PROTOCOL* Next = NextDevicePathNode(Node); Next != nullptr && !IsDevicePathEnd(Next);
       Next = NextDevicePathNode(Next)) {
    if (!IsNode(Next, MSG_VLAN_DP) || DevicePathNodeLength(Next) < sizeof(VLAN_DEVICE_PATH)) continue;
    VLAN_DEVICE_PATH Vlan;
    CopyMem(&Vlan, Next, sizeof(Vlan));
    if (!Text.TryAppendChar(u'\\') || !AppendHex(Text, Vlan.VlanId, 4)) return nullptr;
    break;
  }
  return Text.Release();
}

CHAR16* MacTextOfDevice(EFI_HANDLE Device) {
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Device);
  if (Path.IsError()) return nullptr;
  if (CHAR16* Text = MacTextOfPath(Path.Value())) return Text;
  return MacTextOfChildren(Path.Value());
}
