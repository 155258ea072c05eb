#include "hostfw/core/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hostfw/core/fixed_memory.h"

namespace hostfw {
namespace {

// Real firmware pads its descriptors beyond the structure; callers must step by
// DescriptorSize, and a larger stride here catches those that do not.
constexpr UINTN DESCRIPTOR_SIZE = 48;

// The synthetic RAM: 1 GiB at 1 GiB, as on an Arm virtual machine.
constexpr uint64_t RAM_BASE = 0x40000000ULL;
constexpr uint64_t RAM_PAGES = (1ULL << 30) / EFI_PAGE_SIZE;
constexpr uint64_t FIRMWARE_CODE_PAGES = 512;
constexpr uint64_t RUNTIME_CODE_PAGES = 256;
constexpr uint64_t RUNTIME_DATA_PAGES = 256;
constexpr uint64_t BOOT_DATA_BASE_PAGES = 1024;
constexpr uint64_t LOWEST_FIXED_ADDRESS = 0x10000ULL;
// What the platform's first-stage loader leaves for the firmware (its
// arguments and device tree), kept as loader data.
constexpr uint64_t LOADER_DATA_PAGES = 64;

constexpr uint64_t RAM_ATTRIBUTES = EFI_MEMORY_UC | EFI_MEMORY_WC | EFI_MEMORY_WT | EFI_MEMORY_WB;
constexpr uint64_t DEVICE_ATTRIBUTES = EFI_MEMORY_UC | EFI_MEMORY_RUNTIME;
// A type of the platform's own (OEM types are 0x70000000 to 0x7FFFFFFF).
constexpr uint32_t PLATFORM_RESERVED_TYPE = 0x70000000U;

struct FIXED_REGION {
  uint32_t Type;
  uint64_t Start;
  uint64_t Pages;
  uint64_t Attribute;
};
// The parts of the platform outside the RAM that the firmware hands out, so
// that the map holds every memory type. The fixed memory windows are real
// (fixed_memory.h); the rest are only listed. The inaccessible range after the
// RAM window is in no descriptor.
constexpr FIXED_REGION FIXED_REGIONS[] = {
    {EfiPalCode, 0x04000000ULL, 16, EFI_MEMORY_UC | EFI_MEMORY_WB | EFI_MEMORY_RUNTIME},
    {EfiMemoryMappedIO, 0x09000000ULL, 1, DEVICE_ATTRIBUTES},  // the UART
    {EfiReservedMemoryType, MEMORY_WINDOW_BASE, MEMORY_WINDOW_SIZE / EFI_PAGE_SIZE, EFI_MEMORY_UC},
    {EfiMemoryMappedIOPortSpace, IO_PORT_WINDOW_BASE, IO_PORT_SPACE_SIZE / EFI_PAGE_SIZE, DEVICE_ATTRIBUTES},
    // Past the RAM and the PCI memory window (0x80000000-0x8FFFFFFF).
    {EfiACPIReclaimMemory, 0xA0000000ULL, 16, RAM_ATTRIBUTES},
    {EfiACPIMemoryNVS, 0xA0010000ULL, 16, RAM_ATTRIBUTES | EFI_MEMORY_RUNTIME},
    {EfiUnusableMemory, 0xA0020000ULL, 16, RAM_ATTRIBUTES},
    {PLATFORM_RESERVED_TYPE, 0xA0030000ULL, 16, RAM_ATTRIBUTES},
    {EfiPersistentMemory, 0x100000000ULL, 256, RAM_ATTRIBUTES | EFI_MEMORY_NV},
    {EfiUnacceptedMemoryType, 0x140000000ULL, 256, RAM_ATTRIBUTES},
};

uint64_t PagesFor(uint64_t Bytes) { return (Bytes + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE; }

}  // namespace

MEMORY::~MEMORY() {
  for (auto& [Address, Block] : PageBlocks) Release(Block);
}

void MEMORY::Release(const BLOCK& Block) {
  if (Block.Mapped)
    munmap(Block.Address, Block.Size);
  else
    std::free(Block.Address);
}

bool MEMORY::IsValidAllocationType(EFI_MEMORY_TYPE Type) {
  uint32_t Value = Type;
  // OEM (0x70000000..0x7FFFFFFF) and OS vendor (0x80000000..) types are allowed.
  if (Value >= 0x70000000U) return true;
  if (Value >= EfiMaxMemoryType) return false;
  return Type != EfiConventionalMemory && Type != EfiPersistentMemory && Type != EfiUnacceptedMemoryType;
}

void MEMORY::FailAllocation(uint64_t N) { FailAt = N == 0 ? 0 : Requests + N; }

bool MEMORY::ShouldFail() {
  ++Requests;
  if (FailAt != 0 && Requests == FailAt) {
    FailAt = 0;
    return true;
  }
  return false;
}

uint64_t& MEMORY::PoolBytesOf(uint32_t Type) {
  for (auto& [Known, Bytes] : PoolBytes)
    if (Known == Type) return Bytes;
  PoolBytes.emplace_back(Type, 0);
  return PoolBytes.back().second;
}

EFI_STATUS MEMORY::AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, void** Buffer) {
  if (Buffer == nullptr || !IsValidAllocationType(Type)) return EFI_INVALID_PARAMETER;
  if (ShouldFail()) return EFI_OUT_OF_RESOURCES;
  // Pool memory is 8-byte aligned (UEFI 2.10, 7.2.4); the pool gives 16.
  void* Address = Pool.Allocate(Size, Type, NextSerial);
  if (Address == nullptr) return EFI_OUT_OF_RESOURCES;
  ++NextSerial;
  PoolBytesOf(Type) += Size;
  ++MapKey;
  *Buffer = Address;
  return EFI_SUCCESS;
}

EFI_STATUS MEMORY::FreePool(void* Buffer) {
  POOL_ALLOCATOR::LIVE_BLOCK Freed{};
  if (!Pool.Free(Buffer, &Freed)) return EFI_INVALID_PARAMETER;
  PoolBytesOf(Freed.Type) -= Freed.Size;
  ++MapKey;
  return EFI_SUCCESS;
}

EFI_STATUS MEMORY::AllocatePages(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                                 EFI_PHYSICAL_ADDRESS* Memory) {
  if (Memory == nullptr || Type >= MaxAllocateType || !IsValidAllocationType(MemoryType))
    return EFI_INVALID_PARAMETER;
  if (Pages == 0 || Pages > (1ULL << 36) / EFI_PAGE_SIZE) return Pages == 0 ? EFI_INVALID_PARAMETER : EFI_OUT_OF_RESOURCES;
  if (ShouldFail()) return EFI_OUT_OF_RESOURCES;
  UINTN Bytes = Pages * EFI_PAGE_SIZE;
  if (Type == AllocateAddress) {
    // Only where the host has nothing mapped yet: MAP_FIXED_NOREPLACE never
    // replaces a mapping (and a kernel that ignores the flag maps elsewhere).
    // The lowest 64 KiB stay unmapped, so that a null pointer never reads as
    // memory, whatever rights the host process has.
    void* Wanted = reinterpret_cast<void*>(*Memory);
    if ((*Memory & (EFI_PAGE_SIZE - 1)) != 0 || *Memory < LOWEST_FIXED_ADDRESS) return EFI_NOT_FOUND;
    void* Address = mmap(Wanted, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (Address == MAP_FAILED) return EFI_NOT_FOUND;
    if (Address != Wanted) {
      munmap(Address, Bytes);
      return EFI_NOT_FOUND;
    }
    PageBlocks[*Memory] = BLOCK{Address, Bytes, MemoryType, NextSerial++, true, true};
    ++MapKey;
    return EFI_SUCCESS;
  }
  void* Address = std::aligned_alloc(EFI_PAGE_SIZE, Bytes);
  if (Address == nullptr) return EFI_OUT_OF_RESOURCES;
  auto Physical = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(Address);
  bool Mapped = false;
  if (Type == AllocateMaxAddress && Physical + Bytes - 1 > *Memory) {
    // Heap memory lies high; the host's low 2 GiB are the one place below a
    // limit that it can still offer.
    std::free(Address);
    Address = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (Address == MAP_FAILED) return EFI_NOT_FOUND;
    Physical = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(Address);
    if (Physical + Bytes - 1 > *Memory) {
      munmap(Address, Bytes);
      return EFI_NOT_FOUND;
    }
    Mapped = true;
  }
  PageBlocks[Physical] = BLOCK{Address, Bytes, MemoryType, NextSerial++, true, Mapped};
  ++MapKey;
  *Memory = Physical;
  return EFI_SUCCESS;
}

EFI_STATUS MEMORY::FreePages(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages) {
  if ((Memory & (EFI_PAGE_SIZE - 1)) != 0) return EFI_INVALID_PARAMETER;
  auto It = PageBlocks.find(Memory);
  if (It == PageBlocks.end()) return EFI_NOT_FOUND;
  if (It->second.Size != Pages * EFI_PAGE_SIZE) return EFI_INVALID_PARAMETER;
  Release(It->second);
  PageBlocks.erase(It);
  ++MapKey;
  return EFI_SUCCESS;
}

EFI_STATUS MEMORY::GetMemoryMap(UINTN* MapSize, EFI_MEMORY_DESCRIPTOR* Map, UINTN* Key, UINTN* DescriptorSize,
                                UINT32* DescriptorVersion) {
  if (MapSize == nullptr) return EFI_INVALID_PARAMETER;

  std::vector<EFI_MEMORY_DESCRIPTOR> List;
  auto Add = [&List](uint32_t Type, uint64_t Start, uint64_t Pages, uint64_t Attribute) {
    if (Pages != 0) List.push_back(EFI_MEMORY_DESCRIPTOR{Type, Start, 0, Pages, Attribute});
  };
  for (const FIXED_REGION& R : FIXED_REGIONS) Add(R.Type, R.Start, R.Pages, R.Attribute);
  uint64_t Next = RAM_BASE;
  auto Take = [&](uint32_t Type, uint64_t Pages, uint64_t Extra) {
    Add(Type, Next, Pages, RAM_ATTRIBUTES | Extra);
    Next += Pages * EFI_PAGE_SIZE;
  };
  Take(EfiBootServicesCode, FIRMWARE_CODE_PAGES, 0);
  Take(EfiRuntimeServicesCode, RUNTIME_CODE_PAGES, EFI_MEMORY_RUNTIME);
  Take(EfiRuntimeServicesData, RUNTIME_DATA_PAGES, EFI_MEMORY_RUNTIME);
  Take(EfiLoaderData, LOADER_DATA_PAGES, 0);
  // The firmware's own data, then the pool as it stands, one region per type.
  Take(EfiBootServicesData, BOOT_DATA_BASE_PAGES, 0);
  std::vector<std::pair<uint32_t, uint64_t>> ByType = PoolBytes;
  std::sort(ByType.begin(), ByType.end());
  for (const auto& [Type, Bytes] : ByType)
    Take(Type, PagesFor(Bytes), Type == EfiRuntimeServicesData || Type == EfiRuntimeServicesCode ? EFI_MEMORY_RUNTIME : 0);
  Take(EfiLoaderCode, PagesFor(ImageBytes), 0);
  uint64_t Used = (Next - RAM_BASE) / EFI_PAGE_SIZE;
  Take(EfiConventionalMemory, Used < RAM_PAGES ? RAM_PAGES - Used : 0, 0);
  // Page allocations are real host memory; they are listed where they are.
  for (const auto& [Address, Block] : PageBlocks) Add(Block.Type, Address, Block.Size / EFI_PAGE_SIZE, RAM_ATTRIBUTES);
  // In address order, as firmware hands its map out.
  std::sort(List.begin(), List.end(), [](const EFI_MEMORY_DESCRIPTOR& Left, const EFI_MEMORY_DESCRIPTOR& Right) {
    return Left.PhysicalStart < Right.PhysicalStart;
  });

  UINTN Needed = List.size() * DESCRIPTOR_SIZE;
  if (DescriptorSize != nullptr) *DescriptorSize = DESCRIPTOR_SIZE;
  if (DescriptorVersion != nullptr) *DescriptorVersion = EFI_MEMORY_DESCRIPTOR_VERSION;
  if (*MapSize < Needed) {
    *MapSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Map == nullptr) return EFI_INVALID_PARAMETER;
  std::memset(Map, 0, Needed);
  auto* Out = reinterpret_cast<uint8_t*>(Map);
  for (size_t I = 0; I < List.size(); ++I) std::memcpy(Out + I * DESCRIPTOR_SIZE, &List[I], sizeof(List[I]));
  *MapSize = Needed;
  if (Key != nullptr) *Key = MapKey;
  return EFI_SUCCESS;
}

std::vector<MEMORY::BLOCK> MEMORY::LiveSince(uint64_t Serial) const {
  std::vector<BLOCK> Result;
  Pool.ForEachLive([&](const POOL_ALLOCATOR::LIVE_BLOCK& Block) {
    if (Block.Serial >= Serial)
      Result.push_back(BLOCK{Block.Address, Block.Size, static_cast<EFI_MEMORY_TYPE>(Block.Type), Block.Serial, false});
  });
  for (const auto& [Address, Block] : PageBlocks)
    if (Block.Serial >= Serial) Result.push_back(Block);
  std::sort(Result.begin(), Result.end(), [](const BLOCK& A, const BLOCK& B) { return A.Serial < B.Serial; });
  return Result;
}

}  // namespace hostfw
