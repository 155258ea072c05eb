// The few symbols a freestanding compiler may call on its own: block memory
// operations. This file is built with -fno-builtin (and, by g++, without
// loop-pattern distribution) so that the loops below are not turned back into
// calls to themselves.
//
// Everything the images print or copy passes through these, so they move a
// machine word at a time. Stores are always aligned; loads go through a
// packed type and may be unaligned, which the normal memory that pool and
// image data live in allows (AArch64 firmware runs with alignment checks
// off, and the compiler already emits such loads for packed records).
#include "platform/uefi/base.h"

namespace {

using WORD = UINTN;
constexpr UINTN WORD_SIZE = sizeof(WORD);
// Below this a word loop would spend more on its head and tail than it saves.
constexpr UINTN WORD_LOOP_MINIMUM = 2 * WORD_SIZE;

struct [[gnu::packed, gnu::may_alias]] LOOSE_WORD {
  WORD Value;
};
using ALIASED_WORD [[gnu::may_alias]] = WORD;

WORD LoadWord(const UINT8* From) { return reinterpret_cast<const LOOSE_WORD*>(From)->Value; }
void StoreWord(UINT8* To, WORD Value) { *reinterpret_cast<ALIASED_WORD*>(To) = Value; }
bool IsWordAligned(const void* Address) { return reinterpret_cast<UINTN>(Address) % WORD_SIZE == 0; }

// Front to back; safe for overlapping ranges when To lies below From, since
// every word is loaded before the store that could reach it.
void CopyForward(UINT8* To, const UINT8* From, UINTN Size) {
  if (Size >= WORD_LOOP_MINIMUM) {
    for (; !IsWordAligned(To); --Size) *To++ = *From++;
    for (; Size >= WORD_SIZE; Size -= WORD_SIZE, To += WORD_SIZE, From += WORD_SIZE) StoreWord(To, LoadWord(From));
  }
  for (; Size > 0; --Size) *To++ = *From++;
}

// Back to front, for overlapping ranges with To above From.
void CopyBackward(UINT8* To, const UINT8* From, UINTN Size) {
  To += Size;
  From += Size;
  if (Size >= WORD_LOOP_MINIMUM) {
    for (; !IsWordAligned(To); --Size) *--To = *--From;
    for (; Size >= WORD_SIZE; Size -= WORD_SIZE) {
      To -= WORD_SIZE;
      From -= WORD_SIZE;
      StoreWord(To, LoadWord(From));
    }
  }
  for (; Size > 0; --Size) *--To = *--From;
}

}  // namespace

extern "C" {

void* memset(void* Destination, int Value, UINTN Size);
void* memcpy(void* Destination, const void* Source, UINTN Size);
void* memmove(void* Destination, const void* Source, UINTN Size);
int memcmp(const void* Left, const void* Right, UINTN Size);

void* memset(void* Destination, int Value, UINTN Size) {
  auto* Bytes = static_cast<UINT8*>(Destination);
  const auto Byte = static_cast<UINT8>(Value);
  if (Size >= WORD_LOOP_MINIMUM) {
    for (; !IsWordAligned(Bytes); --Size) *Bytes++ = Byte;
    const WORD Pattern = static_cast<WORD>(-1) / 0xFF * Byte;
    for (; Size >= WORD_SIZE; Size -= WORD_SIZE, Bytes += WORD_SIZE) StoreWord(Bytes, Pattern);
  }
  for (; Size > 0; --Size) *Bytes++ = Byte;
  return Destination;
}

void* memcpy(void* Destination, const void* Source, UINTN Size) {
  CopyForward(static_cast<UINT8*>(Destination), static_cast<const UINT8*>(Source), Size);
  return Destination;
}

void* memmove(void* Destination, const void* Source, UINTN Size) {
  auto* To = static_cast<UINT8*>(Destination);
  const auto* From = static_cast<const UINT8*>(Source);
  if (To <= From || To >= From + Size) {
    CopyForward(To, From, Size);
  } else {
    CopyBackward(To, From, Size);
  }
  return Destination;
}

int memcmp(const void* Left, const void* Right, UINTN Size) {
  const auto* A = static_cast<const UINT8*>(Left);
  const auto* B = static_cast<const UINT8*>(Right);
  for (UINTN I = 0; I < Size; ++I) {
    if (A[I] != B[I]) return A[I] < B[I] ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
