// File-path nodes made from a text path.
#include "devpath/devpath.h"
#include "platform/runtime/str16.h"

EFI_DEVICE_PATH_PROTOCOL* CreateFilePathNode(const CHAR16* FileText) {
  if (FileText == nullptr) return nullptr;
  const UINTN TextSize = StrSize(FileText);
  // The node's 16-bit length covers the header as well, so with a 4-byte header TextSize,
  // terminator included, may not exceed 0xFFFB.
  if (TextSize > 0xFFFF - DEVICE_PATH_NODE_HEADER_SIZE) return nullptr;
  EFI_DEVICE_PATH_PROTOCOL* Node =
      CreateDeviceNode(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, DEVICE_PATH_NODE_HEADER_SIZE + TextSize);
  if (Node == nullptr) return nullptr;
  CopyMem(reinterpret_cast<UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE, FileText, TextSize);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL* CreateFileDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Device, const CHAR16* FileText) {
  DEVICE_PATH_PTR Node(CreateFilePathNode(FileText));
  if (!Node) return nullptr;
  // The appended path is an allocation of its own; the holder frees the single node on return,
  // whether the append worked or not.
  return AppendDevicePathNode(Device, Node.Get());
}

EFI_DEVICE_PATH_PROTOCOL* FileDevicePath(EFI_HANDLE Device, const CHAR16* FileText) {
  void* DevicePath = nullptr;
  if (Device != nullptr &&
      EFI_ERROR(gBS->HandleProtocol(Device, &EFI_DEVICE_PATH_PROTOCOL::GUID, &DevicePath))) {
    // Cleared again so that a failed lookup cannot pass a leftover pointer to the append.
    DevicePath = nullptr;
  }
  return CreateFileDevicePath(static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(DevicePath), FileText);
}
