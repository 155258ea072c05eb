/*
 * Wraps the firmware's pool services and the compiler's block memory builtins. The zeroing,
 * copying and reallocating allocators all draw from AllocatePool, so a failure in any of them is
 * counted once and comes back as nullptr. gBS must be bound before the first allocation.
 */
#include "platform/runtime/pool.h"

namespace {

constinit UINTN gPoolFailures = 0;

}  // namespace

void* AllocatePool(UINTN Size) {
  void* Buffer = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, Size, &Buffer))) {
    ++gPoolFailures;
    return nullptr;
  }
  return Buffer;
}

UINTN PoolFailureCount() { return gPoolFailures; }

void* AllocateZeroPool(UINTN Size) {
  void* Buffer = AllocatePool(Size);
  if (Buffer != nullptr) ZeroMem(Buffer, Size);
  return Buffer;
}

void FreePool(void* Buffer) {
  if (Buffer != nullptr) (void)gBS->FreePool(Buffer);
}

// The old buffer is freed only after its bytes are copied, so when the allocation fails it is
// untouched and still the caller's. Growing from 128 to 256 bytes copies 128 and leaves the rest
// zero.
void* ReallocatePool(void* Old, UINTN OldSize, UINTN NewSize) {
  void* New = AllocateZeroPool(NewSize);
  if (New == nullptr) return nullptr;
  if (Old != nullptr) {
    CopyMem(New, Old, OldSize < NewSize ? OldSize : NewSize);
    FreePool(Old);
  }
  return New;
}

void* AllocateCopyPool(const void* Source, UINTN Size) {
  void* Copy = AllocatePool(Size);
  if (Copy != nullptr) CopyMem(Copy, Source, Size);
  return Copy;
}

void CopyMem(void* Destination, const void* Source, UINTN Size) { __builtin_memmove(Destination, Source, Size); }

void SetMem(void* Buffer, UINTN Size, UINT8 Value) { __builtin_memset(Buffer, Value, Size); }

void ZeroMem(void* Buffer, UINTN Size) { __builtin_memset(Buffer, 0, Size); }

void SecureZeroMem(void* Buffer, UINTN Size) {
  volatile UINT8* Bytes = static_cast<volatile UINT8*>(Buffer);
  for (UINTN I = 0; I < Size; ++I) Bytes[I] = 0;
}

INTN CompareMem(const void* Left, const void* Right, UINTN Size) { return __builtin_memcmp(Left, Right, Size); }
