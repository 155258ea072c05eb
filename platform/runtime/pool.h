// Pool memory and its owners. Every allocation is checked by its caller: a
// failed one yields nullptr and the caller answers EFI_OUT_OF_RESOURCES.
#pragma once

#include "platform/runtime/firmware.h"

void* AllocatePool(UINTN Size);
void* AllocateZeroPool(UINTN Size);
void FreePool(void* Buffer);
void* ReallocatePool(void* Old, UINTN OldSize, UINTN NewSize);
void* AllocateCopyPool(const void* Source, UINTN Size);
// How many allocations have failed since the image started. Code that copes
// with a failure on the spot (a lookup that then finds nothing, a line left
// unprinted) still leaves its result in doubt; whoever runs it can tell by
// the count changing.
UINTN PoolFailureCount();

void CopyMem(void* Destination, const void* Source, UINTN Size);
void SetMem(void* Buffer, UINTN Size, UINT8 Value);
void ZeroMem(void* Buffer, UINTN Size);
// Zeroes memory in a way the compiler may not remove: for secrets before free.
void SecureZeroMem(void* Buffer, UINTN Size);
INTN CompareMem(const void* Left, const void* Right, UINTN Size);

// Placement over pool memory, the only way objects are created in images. A tag
// of our own keeps this apart from the host library's placement new, which unit
// tests see beside it; no plain operator new exists, so accidental use fails to link.
struct POOL_PLACEMENT {};
inline void* operator new(decltype(sizeof(0)), void* Where, POOL_PLACEMENT) noexcept { return Where; }
inline void operator delete(void*, void*, POOL_PLACEMENT) noexcept {}

template <typename T, typename... ARGS>
T* PoolNew(ARGS&&... Args) {
  void* Memory = AllocatePool(sizeof(T));
  if (Memory == nullptr) return nullptr;
  return new (Memory, POOL_PLACEMENT{}) T(static_cast<ARGS&&>(Args)...);
}

template <typename T>
void PoolDelete(T* Object) {
  if (Object == nullptr) return;
  Object->~T();
  FreePool(Object);
}

// Move-only owner of one pool buffer (or one object made with PoolNew).
template <typename T>
class POOL_PTR {
 public:
  POOL_PTR() = default;
  explicit POOL_PTR(T* Pointer) : Pointer_(Pointer) {}
  POOL_PTR(const POOL_PTR&) = delete;
  POOL_PTR& operator=(const POOL_PTR&) = delete;
  POOL_PTR(POOL_PTR&& Other) noexcept : Pointer_(Other.Release()) {}
  POOL_PTR& operator=(POOL_PTR&& Other) noexcept {
    if (this != &Other) Reset(Other.Release());
    return *this;
  }
  ~POOL_PTR() { Reset(); }

  T* Get() const { return Pointer_; }
  T* operator->() const { return Pointer_; }
  T& operator*() const { return *Pointer_; }
  T& operator[](UINTN Index) const { return Pointer_[Index]; }
  explicit operator bool() const { return Pointer_ != nullptr; }

  [[nodiscard]] T* Release() {
    T* Old = Pointer_;
    Pointer_ = nullptr;
    return Old;
  }
  void Reset(T* Pointer = nullptr) {
    T* Old = Pointer_;
    Pointer_ = Pointer;
    if (Old != nullptr) {
      if constexpr (__is_class(T)) {
        PoolDelete(Old);
      } else {
        FreePool(Old);
      }
    }
  }

 private:
  T* Pointer_ = nullptr;
};

// T may be a pointer: an array of pointers is sized by its element.
// NOLINTBEGIN(bugprone-sizeof-expression)
template <typename T>
POOL_PTR<T> AllocateArray(UINTN Count) {
  if (Count != 0 && sizeof(T) > static_cast<UINTN>(-1) / Count) return POOL_PTR<T>();
  return POOL_PTR<T>(static_cast<T*>(AllocateZeroPool(Count * sizeof(T))));
}
// NOLINTEND(bugprone-sizeof-expression)

// Runs a one-off clean-up when the scope ends, unless dismissed.
template <typename FUNCTION>
class SCOPE_EXIT {
 public:
  explicit SCOPE_EXIT(FUNCTION Function) : Function_(Function) {}
  SCOPE_EXIT(const SCOPE_EXIT&) = delete;
  SCOPE_EXIT& operator=(const SCOPE_EXIT&) = delete;
  ~SCOPE_EXIT() {
    if (Armed_) Function_();
  }
  void Dismiss() { Armed_ = false; }

 private:
  FUNCTION Function_;
  bool Armed_ = true;
};
