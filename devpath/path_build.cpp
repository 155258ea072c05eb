// Copies and concatenations of paths, nodes and instances.
#include "devpath/path_buffer.h"

namespace {

// The bytes of Path before its last end node; false when Path is broken.
bool AppendBody(PATH_BUFFER& Buffer, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // GetDevicePathSize counts the closing end node, so one header is taken off. A path that is just
  // an end node appends nothing and still succeeds.
  const UINTN Size = GetDevicePathSize(Path);
  if (Size == 0) return false;
  return Buffer.TryAppend(Path, Size - DEVICE_PATH_NODE_HEADER_SIZE);
}

}  // namespace

EFI_DEVICE_PATH_PROTOCOL* DuplicateDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  const UINTN Size = GetDevicePathSize(Path);
  if (Size == 0) return nullptr;
  return static_cast<EFI_DEVICE_PATH_PROTOCOL*>(AllocateCopyPool(Path, Size));
}

EFI_DEVICE_PATH_PROTOCOL* CreateDeviceNode(UINT8 Type, UINT8 SubType, UINTN Length) {
  // Length covers header and payload together and has to fit the 16-bit length field of the node.
  if (Length < DEVICE_PATH_NODE_HEADER_SIZE || Length > 0xFFFF) return nullptr;
  auto* Node = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(AllocateZeroPool(Length));
  if (Node == nullptr) return nullptr;
  Node->Type = Type;
  Node->SubType = SubType;
  SetDevicePathNodeLength(Node, Length);
  return Node;
}

// A null operand counts as an empty path, so two nulls give a lone end node, while a broken
// operand makes the whole call fail.
EFI_DEVICE_PATH_PROTOCOL* AppendDevicePath(const EFI_DEVICE_PATH_PROTOCOL* First,
                                           const EFI_DEVICE_PATH_PROTOCOL* Second) {
  PATH_BUFFER Buffer;
  if (First != nullptr && !AppendBody(Buffer, First)) return nullptr;
  if (Second != nullptr && !AppendBody(Buffer, Second)) return nullptr;
  return Buffer.Finish();
}

EFI_DEVICE_PATH_PROTOCOL* AppendDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* Path,
                                               const EFI_DEVICE_PATH_PROTOCOL* Node) {
  PATH_BUFFER Buffer;
  if (Path != nullptr && !AppendBody(Buffer, Path)) return nullptr;
  // An end node appends nothing: the result is a copy of the path.
  if (Node != nullptr && !IsDevicePathEndType(Node)) {
    const UINTN Length = DevicePathNodeLength(Node);
    if (Length < DEVICE_PATH_NODE_HEADER_SIZE || !Buffer.TryAppend(Node, Length)) return nullptr;
  }
  return Buffer.Finish();
}

EFI_DEVICE_PATH_PROTOCOL* AppendDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL* Path,
                                                   const EFI_DEVICE_PATH_PROTOCOL* Instance) {
  // With no path to extend, the result is a plain copy of the instance, or nullptr if that is null
  // or broken too.
  if (Path == nullptr) return DuplicateDevicePath(Instance);
  if (Instance == nullptr) return nullptr;
  PATH_BUFFER Buffer;
  // AppendBody drops the final end node of Path, an end-instance node takes its place, and Finish
  // closes the joined path after Instance.
  if (!AppendBody(Buffer, Path) || !Buffer.TryAppendEnd(END_INSTANCE_DEVICE_PATH_SUBTYPE) ||
      !AppendBody(Buffer, Instance)) {
    return nullptr;
  }
  return Buffer.Finish();
}

EFI_DEVICE_PATH_PROTOCOL* GetNextDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL** Path, UINTN* Size) {
  if (Size != nullptr) *Size = 0;
  if (Path == nullptr || *Path == nullptr) return nullptr;
  // The cursor is cleared before the checks, so a caller looping until it is null also stops on a
  // broken path or failed allocation.
  const EFI_DEVICE_PATH_PROTOCOL* Current = *Path;
  *Path = nullptr;
  // Once the whole path has passed, the walk below can rely on its node lengths.
  if (GetDevicePathSize(Current) == 0) return nullptr;
  const UINTN InstanceSize = GetDevicePathInstanceSize(Current);
  // The node at End may be of either end kind. It is left out of the copy, because Finish adds an
  // end-of-path node of its own.
  const auto* End = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const UINT8*>(Current) +
                                                                      InstanceSize);
  PATH_BUFFER Buffer;
  if (!Buffer.TryAppend(Current, InstanceSize)) return nullptr;
  EFI_DEVICE_PATH_PROTOCOL* Copy = Buffer.Finish();
  if (Copy == nullptr) return nullptr;
  // Another instance follows only an end-instance node; after the last one the cursor stays null.
  if (IsDevicePathEndInstance(End)) *Path = NextDevicePathNode(End);
  // The reported size includes the end node of the copy, unlike InstanceSize.
  if (Size != nullptr) *Size = InstanceSize + DEVICE_PATH_NODE_HEADER_SIZE;
  return Copy;
}

bool IsDevicePathMultiInstance(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (GetDevicePathSize(Path) == 0) return false;
  // The size check above proved that an end-of-path node exists, which is what stops this loop.
  for (const auto* Node = Path; !IsDevicePathEnd(Node); Node = NextDevicePathNode(Node)) {
    if (IsDevicePathEndInstance(Node)) return true;
  }
  return false;
}
