// A bump allocator over pool chunks for records that live and die together:
// a parsed form set, or the display records of one ShowForm call. Nothing is
// freed on its own and no destructor runs, so only trivially destructible
// records go in; Release frees every chunk at once.
#pragma once

#include "platform/runtime/pool.h"

class ARENA {
 public:
  ARENA() = default;
  ARENA(const ARENA&) = delete;
  ARENA& operator=(const ARENA&) = delete;
  ~ARENA() { Release(); }

  // Zeroed memory aligned for any record, or nullptr when the pool is out.
  void* Allocate(UINTN Size);
  // A zeroed record.
  template <typename T>
  T* New() {
    static_assert(__has_trivial_destructor(T), "arena records are never destroyed");
    return static_cast<T*>(Allocate(sizeof(T)));
  }
  // A copy of Size bytes.
  void* Copy(const void* Bytes, UINTN Size);
  // Frees every chunk; the arena can be used again afterwards.
  void Release();

 private:
  struct CHUNK {
    CHUNK* Next;
    UINTN Size;  // bytes after the header
    UINTN Used;
  };
  CHUNK* Chunks_ = nullptr;
};
