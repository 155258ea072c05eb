// A growable list of owned device paths: the full paths a short boot path
// may stand for, the entries of a path cache.
#pragma once

#include "devpath/devpath.h"
#include "platform/runtime/status_or.h"

class PATH_LIST {
 public:
  PATH_LIST() = default;
  PATH_LIST(const PATH_LIST&) = delete;
  PATH_LIST& operator=(const PATH_LIST&) = delete;
  PATH_LIST(PATH_LIST&& Other) noexcept;
  PATH_LIST& operator=(PATH_LIST&& Other) noexcept;
  ~PATH_LIST();

  UINTN Count() const { return Count_; }
  const EFI_DEVICE_PATH_PROTOCOL* operator[](UINTN Index) const { return Paths_[Index]; }

  // Takes the path; nullptr (a failed build) is EFI_OUT_OF_RESOURCES, and so
  // is a failed growth, which frees the path.
  EFI_STATUS TryAppend(EFI_DEVICE_PATH_PROTOCOL* Path);
  void RemoveAt(UINTN Index);
  // Moves the path at Index to the front.
  void MoveToFront(UINTN Index);

 private:
  void Free();
  EFI_DEVICE_PATH_PROTOCOL** Paths_ = nullptr;
  UINTN Count_ = 0;
  UINTN Capacity_ = 0;
};
