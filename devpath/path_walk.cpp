// Walking a path node by node, and the checks that keep the walk inside it.
#include "devpath/devpath.h"

UINT8 DevicePathType(const EFI_DEVICE_PATH_PROTOCOL* Node) { return Node->Type; }

UINT8 DevicePathSubType(const EFI_DEVICE_PATH_PROTOCOL* Node) { return Node->SubType; }

UINTN DevicePathNodeLength(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  // The length is stored low byte first: the bytes 0x04 and 0x01 give 0x0104, or 260. Joining
  // single bytes also works at any alignment.
  return static_cast<UINTN>(Node->Length[0]) | (static_cast<UINTN>(Node->Length[1]) << 8);
}

// Only the low 16 bits of Length are stored, so callers such as CreateDeviceNode check the range
// beforehand.
void SetDevicePathNodeLength(EFI_DEVICE_PATH_PROTOCOL* Node, UINTN Length) {
  Node->Length[0] = static_cast<UINT8>(Length & 0xFF);
  Node->Length[1] = static_cast<UINT8>((Length >> 8) & 0xFF);
}

void SetDevicePathEndNode(EFI_DEVICE_PATH_PROTOCOL* Node) {
  Node->Type = END_DEVICE_PATH_TYPE;
  Node->SubType = END_ENTIRE_DEVICE_PATH_SUBTYPE;
  SetDevicePathNodeLength(Node, DEVICE_PATH_NODE_HEADER_SIZE);
}

// Nothing is checked here. The node must come from a validated path, since a length of zero would
// return the same node again.
const EFI_DEVICE_PATH_PROTOCOL* NextDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const UINT8*>(Node) +
                                                           DevicePathNodeLength(Node));
}

EFI_DEVICE_PATH_PROTOCOL* NextDevicePathNode(EFI_DEVICE_PATH_PROTOCOL* Node) {
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<UINT8*>(Node) + DevicePathNodeLength(Node));
}

bool IsDevicePathEndType(const EFI_DEVICE_PATH_PROTOCOL* Node) { return Node->Type == END_DEVICE_PATH_TYPE; }

bool IsDevicePathEnd(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return IsDevicePathEndType(Node) && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

bool IsDevicePathEndInstance(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return IsDevicePathEndType(Node) && Node->SubType == END_INSTANCE_DEVICE_PATH_SUBTYPE;
}

// Size receives the bytes up to and including the end-of-path node on success and stays 0 on every
// failure.
EFI_STATUS ValidateDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN MaxSize, UINTN* Size) {
  if (Size != nullptr) *Size = 0;
  if (Path == nullptr) return EFI_INVALID_PARAMETER;
  const auto* Bytes = reinterpret_cast<const UINT8*>(Path);
  UINTN Offset = 0;
  // Each step moves at least one header forward, so the loop ends within MaxSize.
  while (MaxSize - Offset >= DEVICE_PATH_NODE_HEADER_SIZE) {
    const auto* Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes + Offset);
    const UINTN Length = DevicePathNodeLength(Node);
    // The upper bound keeps Offset within MaxSize, so the subtraction in the loop condition cannot
    // wrap.
    if (Length < DEVICE_PATH_NODE_HEADER_SIZE || Length > MaxSize - Offset) return EFI_INVALID_PARAMETER;
    if (IsDevicePathEndType(Node)) {
      // End nodes of both kinds are bare headers without payload.
      if (Length != DEVICE_PATH_NODE_HEADER_SIZE) return EFI_INVALID_PARAMETER;
      if (IsDevicePathEnd(Node)) {
        if (Size != nullptr) *Size = Offset + Length;
        return EFI_SUCCESS;
      }
      // An end-instance node lets the walk go on into the next instance; other end subtypes are
      // refused.
      if (!IsDevicePathEndInstance(Node)) return EFI_INVALID_PARAMETER;
    }
    Offset += Length;
  }
  // The bytes ran out before an end-of-path node was found.
  return EFI_INVALID_PARAMETER;
}

// Zero means null or broken, because a valid path holds at least its end node. Other functions use
// this as their validity test.
UINTN GetDevicePathSize(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  UINTN Size = 0;
  if (Path == nullptr || EFI_ERROR(ValidateDevicePath(Path, DEVICE_PATH_MAX_SIZE, &Size))) return 0;
  return Size;
}

// Counts the bytes before the first end node of either kind, without that node. Zero may mean a
// broken path or an empty first instance, so GetNextDevicePathInstance checks GetDevicePathSize
// separately.
UINTN GetDevicePathInstanceSize(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (GetDevicePathSize(Path) == 0) return 0;
  UINTN Size = 0;
  for (const auto* Node = Path; !IsDevicePathEndType(Node); Node = NextDevicePathNode(Node)) {
    Size += DevicePathNodeLength(Node);
  }
  return Size;
}
