/*
 * Finds the structures of an SMBIOS table one after another, and the strings behind each.
 * StructureAt checks a header and measures the structure up to its double NUL, ForEachStructure
 * advances by that TotalLength, and FindEndOfTable counts along the same walk until it meets type
 * 127. String relies on the two lengths StructureAt sets, so a view must be filled there first.
 */
#include "shell/commands/smbios/structure_walk.h"

#include "platform/uefi/smbios_tables.h"

const CHAR8* SMBIOS_STRUCTURE_VIEW::String(UINTN Number) const {
  if (Number == 0) return nullptr;
  UINTN At = Length;
  // An empty set is its double NUL alone.
  if (At < TotalLength && Data[At] == 0) return nullptr;
  for (UINTN Index = 1; At < TotalLength; ++Index) {
    UINTN End = At;
    while (End < TotalLength && Data[End] != 0) ++End;
    if (End == TotalLength) return nullptr;
    if (Index == Number) return reinterpret_cast<const CHAR8*>(Data + At);
    At = End + 1;
    if (At < TotalLength && Data[At] == 0) return nullptr;
  }
  return nullptr;
}

BOOLEAN StructureAt(const SMBIOS_TABLE_BYTES& Table, UINTN Offset, SMBIOS_STRUCTURE_VIEW* Structure) {
  if (Offset >= Table.Size || Table.Size - Offset < sizeof(SMBIOS_STRUCTURE)) return FALSE;
  const UINT8* Data = Table.Start + Offset;
  const UINTN Left = Table.Size - Offset;
  const UINTN Length = Data[1];
  if (Length < sizeof(SMBIOS_STRUCTURE) || Length > Left) return FALSE;
  UINTN Total = Left;
  // The scan starts at Length so that zeros inside the formatted area are not taken for the end.
  // With Length 4 followed by 'A', 0, 0, the pair is found at 5 and Total is 7. Without a pair
  // Total stays Left, and the walk ends after this structure.
  for (UINTN At = Length; At + 1 < Left; ++At) {
    if (Data[At] == 0 && Data[At + 1] == 0) {
      Total = At + 2;
      break;
    }
  }
  *Structure = SMBIOS_STRUCTURE_VIEW{Data, Length, Total, Table.Version};
  return TRUE;
}

// End is written only when type 127 is met, so the result must be looked at first. Count is
// written either way and includes the type 127 structure itself.
BOOLEAN FindEndOfTable(const SMBIOS_TABLE_BYTES& Table, UINTN* End, UINTN* Count) {
  BOOLEAN Found = FALSE;
  UINTN Walked = 0;
  ForEachStructure(Table, ~static_cast<UINTN>(0), [&](const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Offset) {
    ++Walked;
    if (Structure.Type() != SMBIOS_TYPE_END_OF_TABLE) return TRUE;
    *End = Offset + Structure.TotalLength;
    Found = TRUE;
    return FALSE;
  });
  *Count = Walked;
  return Found;
}
