// The strings a page makes for its dynamic area, kept from one build of the
// area to the next: the second build rewrites the first build's strings
// instead of adding new ones, so the package does not grow each time a menu
// is opened.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/hii.h"

class STRING_SLOTS {
 public:
  // Starts a new build: the slots are handed out again from the first.
  void Rewind() { Used_ = 0; }
  // The next slot's string, set to Text in every language of the list; 0
  // when no string could be had.
  EFI_STRING_ID Next(EFI_HII_HANDLE List, const CHAR16* Text);
  // Forgets the slots (their strings go with the list).
  void Clear();

 private:
  POOL_PTR<EFI_STRING_ID> Ids_;
  UINTN Count_ = 0;
  UINTN Used_ = 0;
};
