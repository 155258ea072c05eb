/*
 * Reads and builds device paths as packed bytes. Readers step from node to node by the length in
 * each header until they meet an end node; the node builders go through AppendNode, which works
 * that length out. AppendPathBody and FilePathText expect a well-formed path, which DevicePathSize
 * can establish first. A path put together from the append functions is complete only after
 * AppendEnd.
 */
#include "hostfw/core/device_path_nodes.h"

#include <cstring>

namespace hostfw {
namespace {

void AppendNode(DEVICE_PATH_BYTES& Out, uint8_t Type, uint8_t SubType, const void* Body, size_t Size) {
  // The length counts the four header bytes and is stored low byte first: a 20-byte body gives 24,
  // written as 18 00. A body may hold at most 65531 bytes to fit the 16-bit field.
  size_t Length = 4 + Size;
  Out.push_back(Type);
  Out.push_back(SubType);
  Out.push_back(static_cast<uint8_t>(Length & 0xFF));
  Out.push_back(static_cast<uint8_t>(Length >> 8));
  const auto* Bytes = static_cast<const uint8_t*>(Body);
  Out.insert(Out.end(), Bytes, Bytes + Size);
}

}  // namespace

UINTN NodeLength(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return static_cast<UINTN>(Node->Length[0]) | (static_cast<UINTN>(Node->Length[1]) << 8);
}

bool IsEndNode(const EFI_DEVICE_PATH_PROTOCOL* Node) { return Node->Type == END_DEVICE_PATH_TYPE; }

bool IsEndEntire(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

const EFI_DEVICE_PATH_PROTOCOL* NextNode(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const uint8_t*>(Node) +
                                                            NodeLength(Node));
}

UINTN DevicePathSize(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN Limit) {
  UINTN Size = 0;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path;; Node = NextNode(Node)) {
    UINTN Length = NodeLength(Node);
    // A length of 0 would keep NextNode on the same node for ever.
    if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL)) return 0;
    Size += Length;
    if (Size > Limit) return 0;
    if (IsEndEntire(Node)) return Size;
  }
}

long MatchPrefix(const EFI_DEVICE_PATH_PROTOCOL* Prefix, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  long Covered = 0;
  const EFI_DEVICE_PATH_PROTOCOL* P = Path;
  for (const EFI_DEVICE_PATH_PROTOCOL* Q = Prefix; !IsEndNode(Q); Q = NextNode(Q)) {
    if (IsEndNode(P)) return -1;
    UINTN Length = NodeLength(Q);
    // Lengths are compared first so that memcmp stays inside both nodes. Matching nodes of 12 and
    // 6 bytes give 18; a prefix that is only an end node gives 0.
    if (Length < 4 || NodeLength(P) != Length || std::memcmp(P, Q, Length) != 0) return -1;
    Covered += static_cast<long>(Length);
    P = NextNode(P);
  }
  return Covered;
}

DEVICE_PATH_BYTES CopyPath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // A malformed path has size 0 and so yields an empty vector, without even an end node.
  UINTN Size = DevicePathSize(Path);
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Path);
  return DEVICE_PATH_BYTES(Bytes, Bytes + Size);
}

void AppendEnd(DEVICE_PATH_BYTES& Path) {
  AppendNode(Path, END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, nullptr, 0);
}

void AppendPathBody(DEVICE_PATH_BYTES& Out, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; !IsEndNode(Node); Node = NextNode(Node)) {
    const auto* Bytes = reinterpret_cast<const uint8_t*>(Node);
    Out.insert(Out.end(), Bytes, Bytes + NodeLength(Node));
  }
}

void AppendFilePathNode(DEVICE_PATH_BYTES& Out, const std::u16string& Name) {
  std::u16string Text = Name;
  // The terminator is part of the node: "a.efi" takes 6 units, 12 bytes, and a node length of 16.
  Text.push_back(u'\0');
  AppendNode(Out, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, Text.data(), Text.size() * sizeof(char16_t));
}

void AppendMemoryMappedNode(DEVICE_PATH_BYTES& Out, uint32_t MemoryType, uint64_t Start, uint64_t End) {
  // Hardware / Memory Mapped (UEFI 2.10, 10.3.2.3): type, start, end.
  uint8_t Body[20];
  // The fields are copied one by one because the node is packed into 20 bytes, where a struct
  // would be padded.
  std::memcpy(Body, &MemoryType, 4);
  std::memcpy(Body + 4, &Start, 8);
  std::memcpy(Body + 12, &End, 8);
  AppendNode(Out, HARDWARE_DEVICE_PATH, 0x03, Body, sizeof(Body));
}

void AppendVendorNode(DEVICE_PATH_BYTES& Out, uint8_t Type, const EFI_GUID& Guid) {
  AppendNode(Out, Type, 0x04, &Guid, sizeof(Guid));
}

bool FilePathText(const EFI_DEVICE_PATH_PROTOCOL* Path, std::u16string& Name) {
  Name.clear();
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; !IsEndNode(Node); Node = NextNode(Node)) {
    // On this return Name may already hold the parts of earlier nodes.
    if (Node->Type != MEDIA_DEVICE_PATH || Node->SubType != MEDIA_FILEPATH_DP) return false;
    UINTN Chars = (NodeLength(Node) - 4) / 2;
    const auto* Text = reinterpret_cast<const uint8_t*>(Node) + 4;
    std::u16string Part;
    for (UINTN I = 0; I < Chars; ++I) {
      char16_t C;
      // Nodes have no alignment, so the character is copied out rather than read in place.
      std::memcpy(&C, Text + 2 * I, 2);
      if (C == u'\0') break;
      Part.push_back(C);
    }
    // A separator is added only when neither side has one: "EFI" and "BOOT" join as "EFI\BOOT".
    if (!Name.empty() && Name.back() != u'\\' && !Part.empty() && Part.front() != u'\\') Name.push_back(u'\\');
    Name += Part;
  }
  return true;
}

}  // namespace hostfw
