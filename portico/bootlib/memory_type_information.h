// MemoryTypeInformation: how many pages of each memory type the platform
// should set aside at its next start, so that the memory map a booted system
// sees stays the same from boot to boot. Before each boot the boot manager
// compares what is in use now with what the previous boot recorded.
#pragma once

#include "platform/uefi/base.h"

struct MEMORY_TYPE_PAGES {
  UINT32 Type;  // EFI_MEMORY_TYPE; EfiMaxMemoryType ends a table
  UINT32 NumberOfPages;
};
static_assert(sizeof(MEMORY_TYPE_PAGES) == 8);

inline constexpr EFI_GUID MEMORY_TYPE_INFORMATION_GUID = {
    0x4c19049f, 0x4137, 0x4dd3, {0x9c, 0x10, 0x8b, 0x97, 0xa8, 0x3f, 0xfd, 0xfa}};

// The pages to record for one type, in use now (Current) and recorded before
// (Previous). A record only grows, by a quarter over what is in use, except
// that a boot with default settings shrinks a record far above its use; a
// few pages are rounded up to four.
UINT32 NextMemoryTypePages(UINT32 Current, UINT32 Previous, bool DefaultSettings);

// Writes the variable when a record changed or it was missing; nothing in
// recovery boots. The previous records come from the platform's hand-off
// block, else from the variable itself; what is in use from the platform's
// table of it, else from the memory map.
EFI_STATUS UpdateMemoryTypeInformation();
