/*
 * Holds an array of device paths and owns both the array and the paths in it. A path passed to
 * TryAppend belongs to the list from then on, even when the call fails, and is freed by RemoveAt
 * or with the list. Moving a list hands over the array and leaves the source empty, so no path is
 * freed twice.
 */
#include "portico/bootlib/path_list.h"

PATH_LIST::PATH_LIST(PATH_LIST&& Other) noexcept : Paths_(Other.Paths_), Count_(Other.Count_), Capacity_(Other.Capacity_) {
  Other.Paths_ = nullptr;
  Other.Count_ = Other.Capacity_ = 0;
}

PATH_LIST& PATH_LIST::operator=(PATH_LIST&& Other) noexcept {
  if (this != &Other) {
    Free();
    Paths_ = Other.Paths_;
    Count_ = Other.Count_;
    Capacity_ = Other.Capacity_;
    Other.Paths_ = nullptr;
    Other.Count_ = Other.Capacity_ = 0;
  }
  return *this;
}

PATH_LIST::~PATH_LIST() { Free(); }

void PATH_LIST::Free() {
  for (UINTN I = 0; I < Count_; ++I) FreePool(Paths_[I]);
  FreePool(Paths_);
  Paths_ = nullptr;
  Count_ = Capacity_ = 0;
}

EFI_STATUS PATH_LIST::TryAppend(EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (Path == nullptr) return EFI_OUT_OF_RESOURCES;
  if (Count_ == Capacity_) {
    const UINTN Capacity = Capacity_ == 0 ? 4 : 2 * Capacity_;
    auto* Grown = static_cast<EFI_DEVICE_PATH_PROTOCOL**>(ReallocatePool(
        Paths_, Count_ * sizeof(void*), Capacity * sizeof(void*)));
    if (Grown == nullptr) {
      // The caller has given the path away and will not free it, so it would leak here. The paths
      // already held stay as they were.
      FreePool(Path);
      return EFI_OUT_OF_RESOURCES;
    }
    Paths_ = Grown;
    Capacity_ = Capacity;
  }
  Paths_[Count_++] = Path;
  return EFI_SUCCESS;
}

void PATH_LIST::RemoveAt(UINTN Index) {
  if (Index >= Count_) return;
  FreePool(Paths_[Index]);
  for (UINTN I = Index + 1; I < Count_; ++I) Paths_[I - 1] = Paths_[I];
  --Count_;
}

void PATH_LIST::MoveToFront(UINTN Index) {
  if (Index >= Count_) return;
  EFI_DEVICE_PATH_PROTOCOL* Path = Paths_[Index];
  // The paths before Index each move back one place and keep their order: index 2 of {A, B, C}
  // gives {C, A, B}.
  for (UINTN I = Index; I > 0; --I) Paths_[I] = Paths_[I - 1];
  Paths_[0] = Path;
}
