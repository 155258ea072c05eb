// Pool and page allocation, the synthetic memory map, allocation tracking for
// leak checks, and fault injection (fail the Nth allocation).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "hostfw/core/pool_allocator.h"
#include "platform/uefi/system_table.h"

namespace hostfw {

class MEMORY {
 public:
  MEMORY() = default;
  MEMORY(const MEMORY&) = delete;
  MEMORY& operator=(const MEMORY&) = delete;
  ~MEMORY();

  EFI_STATUS AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, void** Buffer);
  EFI_STATUS FreePool(void* Buffer);
  EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                           EFI_PHYSICAL_ADDRESS* Memory);
  EFI_STATUS FreePages(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages);
  EFI_STATUS GetMemoryMap(UINTN* MapSize, EFI_MEMORY_DESCRIPTOR* Map, UINTN* MapKey, UINTN* DescriptorSize,
                          UINT32* DescriptorVersion);

  // Counts every pool and page allocation request; when the count reaches N
  // (1-based, counted from this call), that request fails with
  // EFI_OUT_OF_RESOURCES. 0 switches injection off.
  void FailAllocation(uint64_t N);
  uint64_t AllocationRequests() const { return Requests; }
  // TRUE while an armed failure has not come yet.
  bool FailurePending() const { return FailAt != 0; }

  // Every live allocation carries the serial number of its request, so a test
  // can ask what was allocated after a point and never freed.
  struct BLOCK {
    void* Address;
    UINTN Size;
    EFI_MEMORY_TYPE Type;
    uint64_t Serial;
    bool Pages;
    bool Mapped = false;  // pages from mmap (low memory), not from the heap
  };
  uint64_t Serial() const { return NextSerial; }
  // In the order they were allocated.
  std::vector<BLOCK> LiveSince(uint64_t Serial) const;

  // Bytes of loaded images, shown as loader code in the memory map.
  void SetImageBytes(uint64_t Bytes) { ImageBytes = Bytes; ++MapKey; }

  static bool IsValidAllocationType(EFI_MEMORY_TYPE Type);

 private:
  bool ShouldFail();
  static void Release(const BLOCK& Block);
  uint64_t& PoolBytesOf(uint32_t Type);

  POOL_ALLOCATOR Pool;
  std::map<EFI_PHYSICAL_ADDRESS, BLOCK> PageBlocks;
  uint64_t Requests = 0;
  uint64_t FailAt = 0;
  uint64_t NextSerial = 1;
  // Pool bytes by memory type: the few types in use, in a short list.
  std::vector<std::pair<uint32_t, uint64_t>> PoolBytes;
  uint64_t ImageBytes = 0;
  UINTN MapKey = 1;
};

}  // namespace hostfw
