/*
 * Hands out zeroed blocks from the newest chunk, and since chunks never move, pointers stay valid
 * until Release.
 */
#include "browser/forms/arena.h"

namespace {

constexpr UINTN ALIGNMENT = 16;
// Form sets have a few hundred records; one chunk holds most of them.
constexpr UINTN CHUNK_SIZE = 16 * 1024;

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16, 17 gives 32.
UINTN AlignUp(UINTN Size) { return (Size + ALIGNMENT - 1) & ~(ALIGNMENT - 1); }

}  // namespace

void* ARENA::Allocate(UINTN Size) {
  const UINTN Needed = AlignUp(Size == 0 ? 1 : Size);
  // Near the largest UINTN the rounding wraps to a small number; this catches it.
  if (Needed < Size) return nullptr;
  // What is left in the previous chunk stays unused.
  if (Chunks_ == nullptr || Chunks_->Size - Chunks_->Used < Needed) {
    const UINTN Header = AlignUp(sizeof(CHUNK));
    const UINTN Body = Needed > CHUNK_SIZE ? Needed : CHUNK_SIZE;
    if (Body > ~static_cast<UINTN>(0) - Header) return nullptr;
    auto* Chunk = static_cast<CHUNK*>(AllocatePool(Header + Body));
    if (Chunk == nullptr) return nullptr;
    Chunk->Next = Chunks_;
    Chunk->Size = Body;
    Chunk->Used = 0;
    Chunks_ = Chunk;
  }
  UINT8* Memory = reinterpret_cast<UINT8*>(Chunks_) + AlignUp(sizeof(CHUNK)) + Chunks_->Used;
  Chunks_->Used += Needed;
  ZeroMem(Memory, Needed);
  return Memory;
}

void* ARENA::Copy(const void* Bytes, UINTN Size) {
  void* Memory = Allocate(Size);
  if (Memory != nullptr) CopyMem(Memory, Bytes, Size);
  return Memory;
}

void ARENA::Release() {
  while (Chunks_ != nullptr) {
    // Read before the chunk holding it is freed.
    CHUNK* Next = Chunks_->Next;
    FreePool(Chunks_);
    Chunks_ = Next;
  }
}
