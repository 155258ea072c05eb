#include "shell/commands/files/map_handle_numbers.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

// The firmware lists handles in creation order, so positions stay stable
// while no handle goes away.
POOL_PTR<EFI_HANDLE> ListAllHandles(UINTN* Count) {
  EFI_HANDLE* Handles = nullptr;
  *Count = 0;
  if (EFI_ERROR(gBS->LocateHandleBuffer(AllHandles, nullptr, nullptr, Count, &Handles))) *Count = 0;
  return POOL_PTR<EFI_HANDLE>(Handles);
}

}  // namespace

UINTN MapHandleToIndex(EFI_HANDLE Handle) {
  UINTN Count = 0;
  POOL_PTR<EFI_HANDLE> Handles = ListAllHandles(&Count);
  for (UINTN I = 0; I < Count; ++I) {
    if (Handles.Get()[I] == Handle) return I + 1;
  }
  return 0;
}

EFI_HANDLE MapIndexToHandle(UINTN Index) {
  UINTN Count = 0;
  POOL_PTR<EFI_HANDLE> Handles = ListAllHandles(&Count);
  return Index == 0 || Index > Count ? nullptr : Handles.Get()[Index - 1];
}
