// What the last cut took, for both editors: bytes in pool memory (the hex
// editor's bytes; the text editor's line as its UCS-2 text with its line
// break), kept until the next cut replaces them.
#pragma once

#include "platform/runtime/pool.h"

class EDITOR_CLIPBOARD {
 public:
  // Takes Data (Size bytes; a cut empty line is none) and frees what it held.
  void Replace(POOL_PTR<UINT8> Data, UINTN Size) {
    Data_ = static_cast<POOL_PTR<UINT8>&&>(Data);
    Size_ = Size;
    Held_ = TRUE;
  }
  void Clear() {
    Data_.Reset();
    Size_ = 0;
    Held_ = FALSE;
  }
  BOOLEAN IsEmpty() const { return Held_ ? FALSE : TRUE; }
  const UINT8* Data() const { return Data_.Get(); }
  UINTN Size() const { return Size_; }

 private:
  POOL_PTR<UINT8> Data_;
  UINTN Size_ = 0;
  BOOLEAN Held_ = FALSE;
};
