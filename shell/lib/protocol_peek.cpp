/*
 * Fetches a protocol interface under the image's own handle and closes that open before handing
 * the pointer back.
 */
#include "shell/lib/protocol_peek.h"

VOID* PeekProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
  VOID* Interface = nullptr;
  if (Handle == nullptr ||
      EFI_ERROR(gBS->OpenProtocol(Handle, &Protocol, &Interface, gImageHandle, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL))) {
    return nullptr;
  }
  (void)gBS->CloseProtocol(Handle, &Protocol, gImageHandle, nullptr);
  return Interface;
}
