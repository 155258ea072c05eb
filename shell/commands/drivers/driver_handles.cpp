/*
 * Turns handle arguments into a driver, controller and child, and collects the drivers that carry
 * either of two protocol versions.
 */
#include "shell/commands/drivers/driver_handles.h"

#include "shell/commands/drivers/driver1_group.h"
#include "shell/commands/drivers/handle_argument.h"
#include "shell/lib/driver_relations.h"

bool ReadDriverHandles(const ARG_PACKAGE_PTR& Args, const CHAR16* Command, DRIVER_HANDLE_ARGUMENTS* Handles) {
  // The order of the slots is the order of the arguments; a slot without an argument keeps its
  // value.
  EFI_HANDLE* Slots[] = {&Handles->Driver, &Handles->Controller, &Handles->Child};
  for (UINTN I = 0; I < 3 && I < Args.ArgumentCount(); ++I) {
    const CHAR16* Text = Args.Positional(I + 1);
    *Slots[I] = HandleFromArgument(Text);
    if (*Slots[I] == nullptr) {
      PrintDriver1(STR_DRV_HANDLE_NOT_FOUND, Command, Text);
      return false;
    }
  }
  return true;
}

EFI_HANDLE* DriversWithEither(const EFI_GUID& Version2, const EFI_GUID& Version1) {
  POOL_PTR<EFI_HANDLE> All(GetHandleList(nullptr));
  if (!All) return nullptr;
  UINTN Count = 0;
  while (All[Count] != nullptr) ++Count;
  // The extra entry is for the closing nullptr. The loop does not write it, so the array must come
  // zeroed.
  POOL_PTR<EFI_HANDLE> Drivers = AllocateArray<EFI_HANDLE>(Count + 1);
  if (!Drivers) return nullptr;
  UINTN Found = 0;
  for (UINTN I = 0; I < Count; ++I) {
    if (HandleHasProtocol(All[I], Version2) || HandleHasProtocol(All[I], Version1)) Drivers[Found++] = All[I];
  }
  // Release hands the array to the caller, who must free it.
  return Found == 0 ? nullptr : Drivers.Release();
}
