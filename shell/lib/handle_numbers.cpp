#include "shell/lib/handle_numbers.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

// Handle of number N at [N - 1]; nullptr for a number whose handle is gone.
// Plain data: the image has no constructors to run.
constinit EFI_HANDLE* gHandles = nullptr;
constinit UINTN gCount = 0;     // numbers given: the next free one is gCount + 1
constinit UINTN gCapacity = 0;  // slots of gHandles
constinit bool gFilled = false;

bool HandleExists(EFI_HANDLE Handle) {
  EFI_GUID** Protocols = nullptr;
  UINTN Count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Handle, &Protocols, &Count))) return false;
  FreePool(Protocols);
  return true;
}

bool Append(EFI_HANDLE Handle) {
  if (gCount == gCapacity) {
    const UINTN Capacity = gCapacity == 0 ? 64 : gCapacity * 2;
    auto* Grown = static_cast<EFI_HANDLE*>(
        ReallocatePool(gHandles, gCapacity * sizeof(EFI_HANDLE), Capacity * sizeof(EFI_HANDLE)));
    if (Grown == nullptr) return false;
    gHandles = Grown;
    gCapacity = Capacity;
  }
  gHandles[gCount++] = Handle;
  return true;
}

void FillOnFirstUse() {
  if (gFilled) return;
  gFilled = true;
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(AllHandles, nullptr, nullptr, &Count, &Handles))) return;
  POOL_PTR<EFI_HANDLE> Owner(Handles);
  // A handle that cannot be numbered now is numbered when it is next met.
  for (UINTN I = 0; I < Count && Append(Handles[I]); ++I) {
  }
}

}  // namespace

UINTN HandleToIndex(EFI_HANDLE Handle) {
  if (Handle == nullptr) return 0;
  FillOnFirstUse();
  for (UINTN I = 0; I < gCount; ++I) {
    if (gHandles[I] != Handle) continue;
    if (HandleExists(Handle)) return I + 1;
    gHandles[I] = nullptr;
    return 0;
  }
  if (!HandleExists(Handle) || !Append(Handle)) return 0;
  return gCount;
}

EFI_HANDLE IndexToHandle(UINTN Number) {
  FillOnFirstUse();
  if (Number == 0 || Number > gCount) return nullptr;
  EFI_HANDLE& Slot = gHandles[Number - 1];
  if (Slot != nullptr && !HandleExists(Slot)) Slot = nullptr;
  return Slot;
}

UINTN NextFreeHandleNumber() {
  FillOnFirstUse();
  return gCount + 1;
}

void FreeHandleNumbers() {
  FreePool(gHandles);
  gHandles = nullptr;
  gCount = 0;
  gCapacity = 0;
  gFilled = false;
}
