/*
 * Gives the code under test a boot-services table with pool and CRC functions and nothing else
 * set. BindCrcPoolFirmware must run before the first allocation; after that PoolAllocate and
 * PoolFree keep one counter that OutstandingPoolBlocks reports.
 */
#include "tests/fuzz/variable_file/crc_pool_firmware.h"

#include <cstdlib>

#include "hostfw/core/crc32.h"
#include "platform/runtime/firmware.h"

namespace {

size_t gOutstanding = 0;
EFI_BOOT_SERVICES gBootServices;
EFI_SYSTEM_TABLE gSystemTable;

EFI_STATUS EFIAPI PoolAllocate(EFI_MEMORY_TYPE, UINTN Size, VOID** Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  *Buffer = std::malloc(Size == 0 ? 1 : Size);
  if (*Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  ++gOutstanding;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI PoolFree(VOID* Buffer) {
  // Refusing null here keeps the counter right, since a null release matches no allocation and
  // would take it one too low.
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::free(Buffer);
  --gOutstanding;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CalculateCrc32(const VOID* Data, UINTN DataSize, UINT32* Crc32) {
  if (Data == nullptr || DataSize == 0 || Crc32 == nullptr) return EFI_INVALID_PARAMETER;
  *Crc32 = hostfw::Crc32(Data, DataSize);
  return EFI_SUCCESS;
}

}  // namespace

void BindCrcPoolFirmware() {
  gBootServices.AllocatePool = PoolAllocate;
  gBootServices.FreePool = PoolFree;
  gBootServices.CalculateCrc32 = CalculateCrc32;
  gSystemTable.BootServices = &gBootServices;
  BindFirmware(nullptr, &gSystemTable);
}

size_t OutstandingPoolBlocks() { return gOutstanding; }
