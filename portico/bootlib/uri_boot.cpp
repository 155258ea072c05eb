/*
 * Loads an image from a URI by offering the URI to the handles with a load-file protocol whose own
 * device path ends in a URI node. LoadFromUri runs one pass over them, connects the controllers if
 * that fails, and runs a second pass whose status is final. Within a pass the first success ends
 * the search.
 */
#include "portico/bootlib/uri_boot.h"

#include "devpath/devpath.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/load_file.h"
#include "portico/bootlib/connect_all.h"

namespace {

// Whether the device's path ends in a URI node: it boots from URIs.
bool TakesUris(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // The node before the end node decides; a URI node earlier in the path does not count. An empty
  // or null path leaves Last null and gives false.
  const EFI_DEVICE_PATH_PROTOCOL* Last = nullptr;
  for (const EFI_DEVICE_PATH_PROTOCOL* Node = Path; Node != nullptr && !IsDevicePathEnd(Node);
       Node = NextDevicePathNode(Node)) {
    Last = Node;
  }
  return Last != nullptr && IsUriShortForm(Last);
}

EFI_STATUS LoadThrough(EFI_HANDLE Device, const EFI_DEVICE_PATH_PROTOCOL* Uri, EFI_HANDLE* Image) {
  STATUS_OR<EFI_LOAD_FILE_PROTOCOL*> Loader = HandleProtocolOf<EFI_LOAD_FILE_PROTOCOL>(Device);
  STATUS_OR<EFI_DEVICE_PATH_PROTOCOL*> Path = HandleProtocolOf<EFI_DEVICE_PATH_PROTOCOL>(Device);
  if (Loader.IsError() || Path.IsError() || !TakesUris(Path.Value())) return EFI_NOT_FOUND;
  auto* FilePath = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Uri);
  UINTN Size = 0;
  // The first call passes no buffer and just asks for the size. Success without a buffer has
  // delivered no file, so it is turned into EFI_NOT_FOUND.
  EFI_STATUS Status = Loader.Value()->LoadFile(Loader.Value(), FilePath, TRUE, &Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_NOT_FOUND;
  POOL_PTR<UINT8> Bytes(static_cast<UINT8*>(AllocatePool(Size)));
  if (!Bytes) return EFI_OUT_OF_RESOURCES;
  TRY_STATUS(Loader.Value()->LoadFile(Loader.Value(), FilePath, TRUE, &Size, Bytes.Get()));
  // LoadImage copies the image out of the source buffer, so Bytes may be freed on return. The path
  // given is the device's, not the URI.
  return gBS->LoadImage(TRUE, gImageHandle, Path.Value(), Bytes.Get(), Size, Image);
}

EFI_STATUS LoadOnce(const EFI_DEVICE_PATH_PROTOCOL* Uri, EFI_HANDLE* Image) {
  STATUS_OR<HANDLE_BUFFER> Devices = LocateHandlesWith<EFI_LOAD_FILE_PROTOCOL>();
  if (Devices.IsError()) return EFI_NOT_FOUND;
  EFI_STATUS Status = EFI_NOT_FOUND;
  for (EFI_HANDLE Device : Devices.Value()) {
    Status = LoadThrough(Device, Uri, Image);
    if (!EFI_ERROR(Status)) return EFI_SUCCESS;
  }
  // With several failing devices this is the status of the last one tried.
  return Status;
}

}  // namespace

bool IsUriShortForm(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return Path != nullptr && DevicePathType(Path) == MESSAGING_DEVICE_PATH && DevicePathSubType(Path) == MSG_URI_DP;
}

EFI_STATUS LoadFromUri(const EFI_DEVICE_PATH_PROTOCOL* Uri, EFI_HANDLE* Image) {
  if (!EFI_ERROR(LoadOnce(Uri, Image))) return EFI_SUCCESS;
  // Devices whose drivers were not yet connected may offer the load-file protocol after this, so
  // LoadOnce locates the handles again.
  ConnectAllControllers();
  return LoadOnce(Uri, Image);
}
