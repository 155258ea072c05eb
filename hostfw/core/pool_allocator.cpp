#include "hostfw/core/pool_allocator.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>

namespace hostfw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Classes of 16 bytes to 64 KiB; a 1 MiB arena holds at least 15 of the largest.
constexpr UINTN SMALLEST_CLASS_SIZE = 16;
constexpr uint8_t CLASS_COUNT = 13;
constexpr uint8_t LARGE = 0xFF;
constexpr UINTN ARENA_SIZE = 1u << 20;
// Poisoned bytes after every block, so that an overrun of a block that fills
// its class does not land unseen in the next one.
constexpr UINTN GUARD_SIZE = SANITIZED ? 16 : 0;
// Freed blocks that wait, poisoned, before they are handed out again.
constexpr size_t QUARANTINE_BLOCKS = SANITIZED ? 1024 : 0;
constexpr size_t FIRST_SLOT_BITS = 10;

UINTN ClassSize(uint8_t Class) { return SMALLEST_CLASS_SIZE << Class; }

uint8_t ClassOf(UINTN Size) {
  if (Size <= SMALLEST_CLASS_SIZE) return 0;
  // The power of two at or above Size, counted from the smallest class.
  const auto Bits = static_cast<unsigned>(64 - __builtin_clzll(static_cast<unsigned long long>(Size - 1)));
  const unsigned Class = Bits - 4;
  return Class < CLASS_COUNT ? static_cast<uint8_t>(Class) : LARGE;
}

}  // namespace

POOL_ALLOCATOR::~POOL_ALLOCATOR() {
  ForEachLive([](const LIVE_BLOCK& Block) {
    if (Block.Class == LARGE) std::free(Block.Address);
  });
  for (void* Arena : Arenas) {
    ASAN_UNPOISON_MEMORY_REGION(Arena, ARENA_SIZE);
    std::free(Arena);
  }
}

void* POOL_ALLOCATOR::Carve(uint8_t Class) {
  const UINTN Stride = ClassSize(Class) + GUARD_SIZE;
  if (ArenaNext == nullptr || static_cast<UINTN>(ArenaEnd - ArenaNext) < Stride) {
    void* Arena = std::aligned_alloc(SMALLEST_CLASS_SIZE, ARENA_SIZE);
    if (Arena == nullptr) return nullptr;
    Arenas.push_back(Arena);
    ASAN_POISON_MEMORY_REGION(Arena, ARENA_SIZE);
    ArenaNext = static_cast<uint8_t*>(Arena);
    ArenaEnd = ArenaNext + ARENA_SIZE;
  }
  void* Block = ArenaNext;
  ArenaNext += Stride;
  return Block;
}

void* POOL_ALLOCATOR::Allocate(UINTN Size, uint32_t Type, uint64_t Serial) {
  if (Used + 1 > Slots.size() / 2) Grow();
  const uint8_t Class = ClassOf(Size);
  void* Block = nullptr;
  if (Class == LARGE) {
    Block = std::aligned_alloc(SMALLEST_CLASS_SIZE, (Size + SMALLEST_CLASS_SIZE - 1) & ~(SMALLEST_CLASS_SIZE - 1));
  } else if (Class < FreeLists.size() && !FreeLists[Class].empty()) {
    Block = FreeLists[Class].back();
    FreeLists[Class].pop_back();
  } else {
    Block = Carve(Class);
  }
  if (Block == nullptr) return nullptr;
  // Only the bytes asked for are usable; the class's slack stays poisoned.
  if (Class != LARGE) ASAN_UNPOISON_MEMORY_REGION(Block, Size);
  Insert(LIVE_BLOCK{Block, Size, Serial, Type, Class});
  return Block;
}

void POOL_ALLOCATOR::Recycle(void* Address, uint8_t Class) {
  if (FreeLists.size() < CLASS_COUNT) FreeLists.resize(CLASS_COUNT);
  FreeLists[Class].push_back(Address);
}

bool POOL_ALLOCATOR::Free(void* Address, LIVE_BLOCK* Freed) {
  LIVE_BLOCK* Slot = Address == nullptr ? nullptr : Find(Address);
  if (Slot == nullptr) return false;
  *Freed = *Slot;
  Erase(Slot);
  if (Freed->Class == LARGE) {
    std::free(Address);
    return true;
  }
  ASAN_POISON_MEMORY_REGION(Address, ClassSize(Freed->Class));
  if (QUARANTINE_BLOCKS == 0) {
    Recycle(Address, Freed->Class);
    return true;
  }
  Quarantine.push_back(QUARANTINED{Address, Freed->Class});
  if (Quarantine.size() > QUARANTINE_BLOCKS) {
    const QUARANTINED Oldest = Quarantine.front();
    Quarantine.pop_front();
    Recycle(Oldest.Address, Oldest.Class);
  }
  return true;
}

size_t POOL_ALLOCATOR::Home(const void* Address) const {
  // Fibonacci hashing: the multiply spreads the address bits, the top bits
  // index the table.
  const uint64_t Key = reinterpret_cast<uintptr_t>(Address) >> 4;
  return static_cast<size_t>((Key * 0x9E3779B97F4A7C15ULL) >> (64 - SlotBits));
}

void POOL_ALLOCATOR::Grow() {
  std::vector<LIVE_BLOCK> Old(Slots.size() == 0 ? (size_t{1} << FIRST_SLOT_BITS) : Slots.size() * 2, LIVE_BLOCK{});
  Old.swap(Slots);
  SlotBits = SlotBits == 0 ? FIRST_SLOT_BITS : SlotBits + 1;
  Used = 0;
  for (const LIVE_BLOCK& Block : Old)
    if (Block.Address != nullptr) Insert(Block);
}

void POOL_ALLOCATOR::Insert(const LIVE_BLOCK& Block) {
  const size_t Mask = Slots.size() - 1;
  size_t At = Home(Block.Address);
  while (Slots[At].Address != nullptr) At = (At + 1) & Mask;
  Slots[At] = Block;
  ++Used;
}

POOL_ALLOCATOR::LIVE_BLOCK* POOL_ALLOCATOR::Find(const void* Address) {
  if (Slots.empty()) return nullptr;
  const size_t Mask = Slots.size() - 1;
  for (size_t At = Home(Address);; At = (At + 1) & Mask) {
    if (Slots[At].Address == Address) return &Slots[At];
    if (Slots[At].Address == nullptr) return nullptr;
  }
}

void POOL_ALLOCATOR::Erase(LIVE_BLOCK* Slot) {
  // Backward-shift deletion: every entry of the run after the hole that may
  // live in the hole moves into it, so that no probe stops early.
  const size_t Mask = Slots.size() - 1;
  size_t Hole = static_cast<size_t>(Slot - Slots.data());
  for (size_t Next = (Hole + 1) & Mask; Slots[Next].Address != nullptr; Next = (Next + 1) & Mask) {
    const size_t Wanted = Home(Slots[Next].Address);
    // Next may move when its home is not within (Hole, Next], going round.
    const bool HomeAfterHole = Hole <= Next ? (Wanted > Hole && Wanted <= Next) : (Wanted > Hole || Wanted <= Next);
    if (!HomeAfterHole) {
      Slots[Hole] = Slots[Next];
      Hole = Next;
    }
  }
  Slots[Hole] = LIVE_BLOCK{};
  --Used;
}

}  // namespace hostfw
