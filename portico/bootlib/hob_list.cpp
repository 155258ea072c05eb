#include "portico/bootlib/hob_list.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

constexpr EFI_GUID HOB_LIST_GUID = {0x7739f24c, 0x93d7, 0x11d4, {0x9a, 0x3a, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};

constexpr UINT16 HOB_TYPE_HANDOFF = 0x0001;
constexpr UINT16 HOB_TYPE_GUID_EXTENSION = 0x0004;
constexpr UINT16 HOB_TYPE_END_OF_HOB_LIST = 0xFFFF;

struct HOB_HEADER {
  UINT16 HobType;
  UINT16 HobLength;
  UINT32 Reserved;
};
static_assert(sizeof(HOB_HEADER) == 8);

// The hand-off block: its header, then the version and the boot mode.
constexpr UINTN HANDOFF_BOOT_MODE_OFFSET = 12;
constexpr UINTN GUID_HOB_DATA_OFFSET = sizeof(HOB_HEADER) + sizeof(EFI_GUID);
// Blocks are few; a list that never ends is cut off here.
constexpr UINTN MAX_HOBS = 0x10000;

const UINT8* HobList() {
  for (UINTN I = 0; I < gST->NumberOfTableEntries; ++I) {
    if (CompareMem(&gST->ConfigurationTable[I].VendorGuid, &HOB_LIST_GUID, sizeof(EFI_GUID)) == 0) {
      return static_cast<const UINT8*>(gST->ConfigurationTable[I].VendorTable);
    }
  }
  return nullptr;
}

// Calls Visit for each block until it returns true; the block that ends the
// list, or one too short to step over, ends the walk.
template <typename VISIT>
void WalkHobs(VISIT Visit) {
  const UINT8* Hob = HobList();
  for (UINTN Count = 0; Hob != nullptr && Count < MAX_HOBS; ++Count) {
    HOB_HEADER Header;
    CopyMem(&Header, Hob, sizeof(Header));
    if (Header.HobType == HOB_TYPE_END_OF_HOB_LIST || Header.HobLength < sizeof(Header)) return;
    if (Visit(Header, Hob)) return;
    Hob += Header.HobLength;
  }
}

}  // namespace

UINT32 PlatformBootMode() {
  UINT32 Mode = BOOT_WITH_FULL_CONFIGURATION;
  WalkHobs([&](const HOB_HEADER& Header, const UINT8* Hob) {
    if (Header.HobType != HOB_TYPE_HANDOFF) return false;
    if (Header.HobLength >= HANDOFF_BOOT_MODE_OFFSET + sizeof(Mode)) {
      CopyMem(&Mode, Hob + HANDOFF_BOOT_MODE_OFFSET, sizeof(Mode));
    }
    return true;
  });
  return Mode;
}

const UINT8* FindGuidHob(const EFI_GUID& Guid, UINTN* Size) {
  const UINT8* Found = nullptr;
  WalkHobs([&](const HOB_HEADER& Header, const UINT8* Hob) {
    if (Header.HobType != HOB_TYPE_GUID_EXTENSION || Header.HobLength < GUID_HOB_DATA_OFFSET ||
        CompareMem(Hob + sizeof(HOB_HEADER), &Guid, sizeof(Guid)) != 0) {
      return false;
    }
    Found = Hob + GUID_HOB_DATA_OFFSET;
    *Size = Header.HobLength - GUID_HOB_DATA_OFFSET;
    return true;
  });
  return Found;
}
