/*
 * Reads capability lists from configuration space bytes already in memory. FindCapability follows
 * the header's chain of one-byte pointers, while ExtendedHeaderAt unpacks a single header for the
 * template that walks the extended list.
 */
#include "shell/commands/pci/pci_capability_walk.h"

namespace {

constexpr UINTN STATUS_REGISTER = 0x06;
constexpr UINT8 STATUS_CAPABILITIES_LIST = 0x10;
constexpr UINTN HEADER_TYPE_REGISTER = 0x0E;
constexpr UINTN CAPABILITIES_POINTER = 0x34;
constexpr UINTN CARDBUS_CAPABILITIES_POINTER = 0x14;
constexpr UINT8 FIRST_CAPABILITY = 0x40;
// 48 capabilities of 4 bytes each fill the space above the header's first 64 bytes.
constexpr UINTN MAX_CAPABILITIES = 48;

}  // namespace

UINT8 FindCapability(const UINT8 (&Header)[PCI_HEADER_SIZE], UINT8 Id) {
  if ((Header[STATUS_REGISTER] & STATUS_CAPABILITIES_LIST) == 0) return 0;
  // Bit 7 is the multi-function flag, not part of the type.
  const UINT8 HeaderType = Header[HEADER_TYPE_REGISTER] & 0x7F;
  UINTN Pointer = 0;
  if (HeaderType == 0 || HeaderType == 1) {
    Pointer = CAPABILITIES_POINTER;
  } else if (HeaderType == 2) {
    Pointer = CARDBUS_CAPABILITIES_POINTER;
  } else {
    return 0;
  }
  // The low two bits of every pointer are reserved.
  UINT8 At = Header[Pointer] & 0xFC;
  // A masked pointer is at most 0xFC, so At + 1 stays inside the header. A pointer of 0 ends the
  // list, and the hop limit ends longer cycles.
  for (UINTN Hop = 0; Hop < MAX_CAPABILITIES && At >= FIRST_CAPABILITY; ++Hop) {
    if (Header[At] == Id) return At;
    const UINT8 Next = Header[At + 1] & 0xFC;
    if (Next == At) return 0;
    At = Next;
  }
  return 0;
}

PCI_EXTENDED_HEADER ExtendedHeaderAt(const UINT8* Space, UINTN Offset) {
  const UINT32 Value = Space[Offset] | static_cast<UINT32>(Space[Offset + 1]) << 8 |
                       static_cast<UINT32>(Space[Offset + 2]) << 16 | static_cast<UINT32>(Space[Offset + 3]) << 24;
  // For example, 0x14820001 gives ID 0x0001, version 2 and next pointer 0x148.
  return {static_cast<UINT16>(Offset), static_cast<UINT16>(Value & 0xFFFF), static_cast<UINT8>(Value >> 16 & 0x0F),
          static_cast<UINT16>(Value >> 20)};
}
