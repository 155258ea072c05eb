/*
 * Supplies a minimal system table whose pool services count live blocks, so callers can compare
 * the count before and after their work.
 */
#include "tests/fuzz/devpath/pool_only_firmware.h"

#include <cstdlib>

#include "platform/runtime/firmware.h"

namespace {

size_t gOutstanding = 0;
EFI_BOOT_SERVICES gBootServices;
EFI_SYSTEM_TABLE gSystemTable;

// A zero size becomes one byte, since malloc(0) may return nullptr and would look like exhausted
// memory.
EFI_STATUS EFIAPI PoolOnlyAllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID** Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  *Buffer = std::malloc(Size == 0 ? 1 : Size);
  if (*Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  ++gOutstanding;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI PoolOnlyFreePool(VOID* Buffer) {
  // Refused before the count drops, keeping it equal to the blocks handed out.
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::free(Buffer);
  --gOutstanding;
  return EFI_SUCCESS;
}

}  // namespace

void BindPoolOnlyFirmware() {
  gBootServices.AllocatePool = PoolOnlyAllocatePool;
  gBootServices.FreePool = PoolOnlyFreePool;
  gSystemTable.BootServices = &gBootServices;
  BindFirmware(nullptr, &gSystemTable);
}

size_t OutstandingPoolBlocks() { return gOutstanding; }
