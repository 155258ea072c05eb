// Keyboard layouts of the HII database: found in keyboard packages, one of
// them current.
#include "browser/hii/hii_database.h"
#include "browser/hii/hii_package_list.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"

namespace {

// Signalled after SetKeyboardLayout changed the layout (UEFI 2.10, 34.8.1).
constexpr EFI_GUID EFI_HII_SET_KEYBOARD_LAYOUT_EVENT_GUID = {
    0x14982a4f, 0xb0ed, 0x45b8, {0xa8, 0x11, 0x5a, 0x7a, 0x9b, 0xc2, 0x32, 0xdf}};

// Records are handled as raw bytes, so the GUID is reached by its offset, not through a struct
// pointer.
constexpr UINTN LAYOUT_GUID_OFFSET = __builtin_offsetof(EFI_HII_KEYBOARD_LAYOUT, Guid);

// Copies the GUID out because a record can start at any byte of its package and may be unaligned.
// WalkKeyboardLayouts has already checked that the record is long enough to hold one.
EFI_GUID LayoutGuid(const UINT8* Layout) {
  EFI_GUID Guid;
  CopyMem(&Guid, Layout + LAYOUT_GUID_OFFSET, sizeof(Guid));
  return Guid;
}

// An EVT_NOTIFY_SIGNAL event must have a notify function. This one does nothing, since the event
// exists only to signal its group.
void EFIAPI NoNotify(EFI_EVENT, VOID*) {}

}  // namespace

// Visits lists in the order they were added. Visit gets a pointer into the package's own bytes,
// not a copy.
template <typename VISIT>
void HII_DATABASE::WalkKeyboardLayouts(VISIT Visit) const {
  // A keyboard package: its header, a UINT16 count, then layouts that each
  // begin with their own UINT16 length.
  constexpr UINTN HEADER = sizeof(EFI_HII_PACKAGE_HEADER);
  for (LIST_ENTRY* Each = Lists_.ForwardLink; Each != &Lists_; Each = Each->ForwardLink) {
    HII_PACKAGE_LIST* List = PackageListOf(Each);
    for (LIST_ENTRY* Link = List->Packages.ForwardLink; Link != &List->Packages; Link = Link->ForwardLink) {
      const HII_PACKAGE& Package = *PackageOf(Link);
      if (Package.Type != EFI_HII_PACKAGE_KEYBOARD_LAYOUT || Package.Length < HEADER + 2) continue;
      UINT16 Count;
      CopyMem(&Count, Package.Bytes + HEADER, 2);
      UINTN Offset = HEADER + 2;
      // Count is only the package's claim, so the loop also ends when no room is left for another
      // length field.
      for (UINT16 I = 0; I < Count && Offset + 2 <= Package.Length; ++I) {
        UINT16 Length;
        CopyMem(&Length, Package.Bytes + Offset, 2);
        // The next record is found through this length, so a bad one ends this package, and the
        // walk goes on with the next. In a 60-byte package whose first layout is 30 bytes long,
        // the second starts at 36 and may take at most 24.
        if (Length < LAYOUT_GUID_OFFSET + sizeof(EFI_GUID) || Length > Package.Length - Offset) break;
        if (Visit(Package.Bytes + Offset, Length)) return;
        Offset += Length;
      }
    }
  }
}

// Walks twice, first to size the answer and then to fill it. Length counts bytes, so two layouts
// need 32.
EFI_STATUS HII_DATABASE::FindKeyboardLayouts(UINT16* Length, EFI_GUID* Guids) {
  if (Length == nullptr) return EFI_INVALID_PARAMETER;
  if (*Length > 0 && Guids == nullptr) return EFI_INVALID_PARAMETER;
  UINTN Needed = 0;
  WalkKeyboardLayouts([&](const UINT8*, UINT16) {
    Needed += sizeof(EFI_GUID);
    return false;
  });
  if (Needed == 0) return EFI_NOT_FOUND;
  // The size must fit the caller's UINT16: 4095 GUIDs take 65520 bytes, 4096 would take 65536.
  if (Needed > 0xFFFF) return EFI_OUT_OF_RESOURCES;
  if (*Length < Needed) {
    *Length = static_cast<UINT16>(Needed);
    return EFI_BUFFER_TOO_SMALL;
  }
  UINTN I = 0;
  WalkKeyboardLayouts([&](const UINT8* Layout, UINT16) {
    Guids[I++] = LayoutGuid(Layout);
    return false;
  });
  *Length = static_cast<UINT16>(Needed);
  return EFI_SUCCESS;
}

// A null Guid asks for the current layout. Only its GUID is remembered, so the record is looked up
// again on each call. With duplicates, the first in walk order wins.
EFI_STATUS HII_DATABASE::GetKeyboardLayout(const EFI_GUID* Guid, UINT16* Length, EFI_HII_KEYBOARD_LAYOUT* Layout) {
  if (Length == nullptr) return EFI_INVALID_PARAMETER;
  if (*Length > 0 && Layout == nullptr) return EFI_INVALID_PARAMETER;
  if (Guid == nullptr && !HasCurrentLayout_) return EFI_NOT_FOUND;
  const EFI_GUID Wanted = Guid != nullptr ? *Guid : CurrentLayout_;
  EFI_STATUS Status = EFI_NOT_FOUND;
  WalkKeyboardLayouts([&](const UINT8* Found, UINT16 FoundLength) {
    if (!(LayoutGuid(Found) == Wanted)) return false;
    // Length is set to the record's size in both cases, so a caller told the buffer is too small
    // knows what to allocate.
    if (*Length < FoundLength) {
      Status = EFI_BUFFER_TOO_SMALL;
    } else {
      CopyMem(Layout, Found, FoundLength);
      Status = EFI_SUCCESS;
    }
    *Length = FoundLength;
    return true;
  });
  return Status;
}

EFI_STATUS HII_DATABASE::SetKeyboardLayout(const EFI_GUID* Guid) {
  if (Guid == nullptr) return EFI_INVALID_PARAMETER;
  bool Known = false;
  // The assignment is also the visitor's result, so the walk stops at the first match.
  WalkKeyboardLayouts([&](const UINT8* Layout, UINT16) { return Known = LayoutGuid(Layout) == *Guid; });
  if (!Known) return EFI_NOT_FOUND;
  const bool Changed = !(HasCurrentLayout_ && CurrentLayout_ == *Guid);
  CurrentLayout_ = *Guid;
  HasCurrentLayout_ = true;
  // Choosing the layout that is already current succeeds without a signal.
  if (Changed) {
    EFI_EVENT Event = nullptr;
    // Signalling one event of a group signals them all, so a short-lived member is enough to reach
    // the listeners. A failure here does not undo the change of layout.
    if (!EFI_ERROR(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, NoNotify, nullptr,
                                      &EFI_HII_SET_KEYBOARD_LAYOUT_EVENT_GUID, &Event))) {
      (void)gBS->SignalEvent(Event);
      (void)gBS->CloseEvent(Event);
    }
  }
  return EFI_SUCCESS;
}
