// The walk over an SMBIOS table's structures, bounded by the table's end at
// every step: a structure whose header or formatted area does not fit, or
// whose Length is shorter than its own header, ends the walk, and a string
// set that runs to the end of the table ends there. Nothing here reads a
// byte outside [Start, Start + Size).
#pragma once

#include "platform/uefi/base.h"

// The bytes a table may hold and the version its entry point gives.
struct SMBIOS_TABLE_BYTES {
  const UINT8* Start = nullptr;
  UINTN Size = 0;
  // Major << 8 | Minor.
  UINT16 Version = 0;
};

constexpr UINT16 SmbiosVersion(UINT8 Major, UINT8 Minor) { return static_cast<UINT16>(Major << 8 | Minor); }

// One structure as the walk found it.
class SMBIOS_STRUCTURE_VIEW {
 public:
  const UINT8* Data = nullptr;
  // The formatted area, its header included: at least 4.
  UINTN Length = 0;
  // With its strings, up to their double NUL or to the end of the table.
  UINTN TotalLength = 0;
  UINT16 Version = 0;

  UINT8 Type() const { return Data[0]; }
  UINT16 Handle() const { return static_cast<UINT16>(Data[2] | Data[3] << 8); }
  // Whether Size bytes at Offset lie in the formatted area.
  BOOLEAN Has(UINTN Offset, UINTN Size) const { return Offset <= Length && Size <= Length - Offset; }
  // Little-endian reads of the formatted area; the caller checks Has.
  UINT8 Byte(UINTN Offset) const { return Data[Offset]; }
  UINT16 Word(UINTN Offset) const { return static_cast<UINT16>(Data[Offset] | Data[Offset + 1] << 8); }
  UINT32 Dword(UINTN Offset) const { return Word(Offset) | static_cast<UINT32>(Word(Offset + 2)) << 16; }
  UINT64 Qword(UINTN Offset) const { return Dword(Offset) | static_cast<UINT64>(Dword(Offset + 4)) << 32; }
  BOOLEAN AtLeast(UINT8 Major, UINT8 Minor) const { return Version >= SmbiosVersion(Major, Minor); }

  // String Number (1-based) of the string set, or nullptr when the number is
  // 0, the set has fewer strings, or the string has no NUL inside the table.
  const CHAR8* String(UINTN Number) const;
  // The same, "" for a missing string.
  const CHAR8* StringOrEmpty(UINTN Number) const {
    const CHAR8* Text = String(Number);
    return Text == nullptr ? "" : Text;
  }
};

// The structure at Offset of Table; FALSE when none fits there.
BOOLEAN StructureAt(const SMBIOS_TABLE_BYTES& Table, UINTN Offset, SMBIOS_STRUCTURE_VIEW* Structure);

// Calls Visit(Structure, Offset) for each structure from the first, at most
// Limit of them, until the walk ends or Visit answers FALSE.
template <typename VISIT>
void ForEachStructure(const SMBIOS_TABLE_BYTES& Table, UINTN Limit, VISIT Visit) {
  SMBIOS_STRUCTURE_VIEW Structure;
  UINTN Offset = 0;
  for (UINTN Count = 0; Count < Limit && StructureAt(Table, Offset, &Structure); ++Count) {
    if (!Visit(Structure, Offset)) return;
    Offset += Structure.TotalLength;
  }
}

// The 64-bit table's end: just past the end-of-table structure (type 127),
// and the number of structures up to it. FALSE when the walk ends first.
BOOLEAN FindEndOfTable(const SMBIOS_TABLE_BYTES& Table, UINTN* End, UINTN* Count);
