// The names memmap gives the UEFI memory types 0 to 15, and which of them
// count as memory in its total.
#pragma once

#include "platform/uefi/base.h"

struct MEMORY_TYPE_NAME {
  const CHAR16* Short;      // the listing and the summary
  const CHAR16* Long;       // standard-format output
  BOOLEAN CountedInTotal;   // reserved, unusable and I/O ranges are not memory
};

constexpr UINT32 NAMED_MEMORY_TYPES = 16;

// nullptr for a type above 15 (a platform's or an OS loader's own), which
// memmap shows by number and counts in the total.
const MEMORY_TYPE_NAME* MemoryTypeName(UINT32 Type);
