// A device path under construction: nodes are appended to a growing pool buffer
// and the finished path (end node included) is handed to the caller.
#pragma once

#include "devpath/devpath.h"

class PATH_BUFFER {
 public:
  PATH_BUFFER() = default;
  PATH_BUFFER(const PATH_BUFFER&) = delete;
  PATH_BUFFER& operator=(const PATH_BUFFER&) = delete;

  // False when memory ran out or the path would pass DEVICE_PATH_MAX_SIZE.
  [[nodiscard]] bool TryAppend(const void* Bytes, UINTN Size);
  [[nodiscard]] bool TryAppendEnd(UINT8 SubType);
  UINTN Size() const { return Size_; }
  // Appends the end-of-path node and hands the path over (nullptr on failure).
  [[nodiscard]] EFI_DEVICE_PATH_PROTOCOL* Finish();

 private:
  POOL_PTR<UINT8> Buffer_;
  UINTN Size_ = 0;
  UINTN Capacity_ = 0;
};
