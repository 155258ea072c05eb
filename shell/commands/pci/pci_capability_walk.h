// The two capability lists of a function's configuration space, walked so
// that no pointer in them can loop the walk or lead it outside the space:
// the list in the 256-byte header (at most 48 entries, each at or above
// 0x40), and the PCI Express extended capabilities from 0x100 (each header
// at 0x100 to 0xFFC, at most 960 of them, none visited twice).
#pragma once

#include "platform/uefi/base.h"

inline constexpr UINTN PCI_HEADER_SIZE = 0x100;
inline constexpr UINTN PCI_CONFIG_SIZE = 0x1000;
inline constexpr UINT8 PCI_CAPABILITY_ID_EXPRESS = 0x10;

// The offset of the capability with Id in the header's list, or 0 when the
// function has no list (status bit 4 clear, a header type without one) or no
// such capability.
UINT8 FindCapability(const UINT8 (&Header)[PCI_HEADER_SIZE], UINT8 Id);

struct PCI_EXTENDED_HEADER {
  UINT16 Offset;
  UINT16 Id;
  UINT8 Version;
  UINT16 Next;
};

// The header at Offset (Offset at most 0xFFC).
PCI_EXTENDED_HEADER ExtendedHeaderAt(const UINT8* Space, UINTN Offset);

inline constexpr UINTN PCI_EXTENDED_LAST = PCI_CONFIG_SIZE - 4;
inline constexpr UINTN PCI_EXTENDED_SLOTS = (PCI_CONFIG_SIZE - PCI_HEADER_SIZE) / 4;

// Calls Visit(Header) for each extended capability of Space (PCI_CONFIG_SIZE
// bytes, the header's 256 first), from 0x100 on, until an empty header (ID 0,
// version 0, or all ones), a next pointer of 0 or outside 0x100-0xFFC, or a
// pointer met before.
template <typename VISIT>
void ForEachExtendedCapability(const UINT8* Space, VISIT Visit) {
  UINT8 Seen[PCI_EXTENDED_SLOTS / 8] = {};
  UINTN Offset = PCI_HEADER_SIZE;
  for (UINTN Step = 0; Step < PCI_EXTENDED_SLOTS; ++Step) {
    const UINTN Slot = (Offset - PCI_HEADER_SIZE) / 4;
    if ((Seen[Slot / 8] >> (Slot % 8) & 1) != 0) return;
    Seen[Slot / 8] = static_cast<UINT8>(Seen[Slot / 8] | 1 << (Slot % 8));
    const PCI_EXTENDED_HEADER Header = ExtendedHeaderAt(Space, Offset);
    if (Header.Id == 0 || Header.Version == 0 || Header.Id == 0xFFFF) return;
    Visit(Header);
    // The low two bits of the pointer are reserved.
    const UINTN Next = Header.Next & ~static_cast<UINTN>(3);
    if (Next < PCI_HEADER_SIZE || Next > PCI_EXTENDED_LAST) return;
    Offset = Next;
  }
}
