/*
 * Measures how far memory known to the firmware runs on from an address. Each call takes a new
 * snapshot of the memory map, finds the region that holds the address, and moves from region end
 * to region end while another region holds that end. The snapshot must load before any lookup,
 * because the lookups divide by the descriptor size it reports.
 */
#include "shell/commands/smbios/mapped_memory.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

constexpr UINT64 UNLIMITED = ~static_cast<UINT64>(0);

struct MEMORY_MAP {
  POOL_PTR<UINT8> Bytes;
  UINTN Size = 0;
  UINTN DescriptorSize = 0;

  UINTN Count() const { return Size / DescriptorSize; }
  const EFI_MEMORY_DESCRIPTOR* At(UINTN Index) const {
    // Entries are DescriptorSize apart, which the firmware may make larger than
    // EFI_MEMORY_DESCRIPTOR, so indexing a plain array of that type would read the wrong bytes.
    return reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(Bytes.Get() + Index * DescriptorSize);
  }
  // The end of the region that holds Address, or 0.
  UINT64 EndOfRegionHolding(UINT64 Address) const {
    for (UINTN I = 0; I < Count(); ++I) {
      const UINT64 Start = At(I)->PhysicalStart;
      const UINT64 End = Start + At(I)->NumberOfPages * EFI_PAGE_SIZE;
      if (Address >= Start && Address < End) return End;
    }
    return 0;
  }
};

BOOLEAN LoadMemoryMap(MEMORY_MAP& Map) {
  UINTN Key = 0;
  UINT32 Version = 0;
  // A call with size 0 and no buffer is meant to fail with EFI_BUFFER_TOO_SMALL; it reports the
  // size needed and the descriptor size, on which the loop relies.
  EFI_STATUS Status = gBS->GetMemoryMap(&Map.Size, nullptr, &Key, &Map.DescriptorSize, &Version);
  // The allocation that holds the map may add a descriptor or two to it.
  for (int Attempt = 0; Attempt < 4 && Status == EFI_BUFFER_TOO_SMALL; ++Attempt) {
    Map.Size += 4 * Map.DescriptorSize;
    Map.Bytes.Reset(static_cast<UINT8*>(AllocatePool(Map.Size)));
    if (!Map.Bytes) return FALSE;
    Status = gBS->GetMemoryMap(&Map.Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.Bytes.Get()), &Key,
                               &Map.DescriptorSize, &Version);
  }
  return !EFI_ERROR(Status) && Map.Bytes && Map.DescriptorSize >= sizeof(EFI_MEMORY_DESCRIPTOR);
}

}  // namespace

UINT64 MappedBytesFrom(UINT64 Address) {
  MEMORY_MAP Map;
  if (!LoadMemoryMap(Map)) return UNLIMITED;
  UINT64 End = Map.EndOfRegionHolding(Address);
  if (End == 0) return 0;
  // Each step moves End strictly up, so the run ends.
  while (const UINT64 Next = Map.EndOfRegionHolding(End)) End = Next;
  // End is exclusive, so it is also the first address of an adjacent region. With regions 0x1000
  // to 0x3000 and 0x3000 to 0x5000, Address 0x2000 moves End to 0x3000, then 0x5000, and returns
  // 0x3000.
  return End - Address;
}
