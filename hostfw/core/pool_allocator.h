// The pool's blocks, kept as firmware keeps them: power-of-two size classes
// carved from large arenas, freed blocks on a free list per class for the
// next request of that class, and a table of the live blocks keyed by their
// address, so that freeing anything that is not a live block is refused
// without reading the memory it points at. Requests above the largest class
// come straight from the host's allocator.
//
// Under AddressSanitizer everything that is not handed out is poisoned: the
// arenas' unused space, the slack between a request and its class, a guard
// after every block and the blocks on the free lists, which also wait in a
// quarantine before they are used again; so an overrun or a use after free
// is caught as it would be with one host allocation per request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/uefi/base.h"

namespace hostfw {

class POOL_ALLOCATOR {
 public:
  struct LIVE_BLOCK {
    void* Address;
    UINTN Size;
    uint64_t Serial;
    uint32_t Type;
    uint8_t Class;
  };

  POOL_ALLOCATOR() = default;
  POOL_ALLOCATOR(const POOL_ALLOCATOR&) = delete;
  POOL_ALLOCATOR& operator=(const POOL_ALLOCATOR&) = delete;
  ~POOL_ALLOCATOR();

  // A block of Size bytes aligned to 16, recorded with Type and Serial;
  // nullptr when the host has no memory left.
  void* Allocate(UINTN Size, uint32_t Type, uint64_t Serial);
  // Takes back a live block and hands out its record; false (and nothing
  // changed) when Address is not the start of a live block.
  bool Free(void* Address, LIVE_BLOCK* Freed);

  template <typename VISIT>
  void ForEachLive(VISIT Visit) const {
    for (const LIVE_BLOCK& Slot : Slots)
      if (Slot.Address != nullptr) Visit(Slot);
  }

 private:
  void* Carve(uint8_t Class);
  void Recycle(void* Address, uint8_t Class);

  // The live table: open addressing with linear probing, at most half full.
  size_t Home(const void* Address) const;
  void Insert(const LIVE_BLOCK& Block);
  void Grow();
  LIVE_BLOCK* Find(const void* Address);
  void Erase(LIVE_BLOCK* Slot);

  std::vector<LIVE_BLOCK> Slots;
  size_t Used = 0;
  unsigned SlotBits = 0;

  std::vector<void*> Arenas;
  uint8_t* ArenaNext = nullptr;
  uint8_t* ArenaEnd = nullptr;
  std::vector<std::vector<void*>> FreeLists;
  struct QUARANTINED {
    void* Address;
    uint8_t Class;
  };
  std::deque<QUARANTINED> Quarantine;
};

}  // namespace hostfw
