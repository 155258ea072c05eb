// The walk shared by the tables whose variable part is a list of structures,
// each starting with its type and its length.
#pragma once

#include "shell/commands/acpiview/field_parser.h"

struct STRUCTURE_LIST {
  UINT32 TypeOffset;
  UINT32 TypeSize;  // 1 or 2 bytes
  UINT32 LengthOffset;
  UINT32 LengthSize;  // 1, 2 or 4 bytes
  // The table's messages: the header does not fit in what is left (taking
  // the bytes left), and a length of 0 or one running past the table
  // (taking the length, the offset and the table length).
  const CHAR8* InsufficientHeader;
  const CHAR8* InvalidLength;
};

// Parses one structure of Length bytes, which lie inside the table, at
// Offset from the table's start.
using STRUCTURE_PARSER = void (*)(UINT32 Type, const UINT8* Structure, UINT32 Length, UINT32 Offset);

// Calls Parse for each structure from Offset on, at most Count of them, while
// the offset is below TableLength. A header that does not fit, or a length
// that is 0 or runs past the table, counts an error, is reported and ends the
// walk: nothing after it can be found.
void WalkStructures(const STRUCTURE_LIST& List, const UINT8* Table, UINT32 TableLength, UINT64 Offset, UINT64 Count,
                    STRUCTURE_PARSER Parse);

// Copies Name and " [Index]" into Buffer as an ASCII title.
const CHAR8* IndexedTitle(CHAR8* Buffer, UINTN BufferSize, const CHAR8* Name, UINT32 Index);

// A field label made from LabelFormat (which takes one "%d") and Index.
void PrintIndexedLabel(UINT32 Extra, const CHAR16* LabelFormat, UINT32 Index);

// The offset label every structure of some tables is shown with first.
void PrintStructureOffset(const CHAR16* Label, UINT32 Offset);

// Whether Count items of Size bytes from Offset fit in Length (64-bit
// arithmetic: the three come from the table).
inline BOOLEAN ArrayFits(UINT64 Offset, UINT64 Count, UINT64 Size, UINT64 Length) {
  return Offset <= Length && Count <= (Length - Offset) / (Size == 0 ? 1 : Size);
}

// One structure type of a table: its number, its title and its fields.
struct STRUCTURE_KIND {
  UINT32 Type;
  const CHAR8* Name;
  const ACPI_FIELD_DESCRIPTOR* Fields;
  UINT32 FieldCount;
};
#define STRUCTURE_KIND_OF(Type, Name, Fields) {Type, Name, Fields, sizeof(Fields) / sizeof((Fields)[0])}

template <UINTN COUNT>
const STRUCTURE_KIND* FindStructureKind(const STRUCTURE_KIND (&Kinds)[COUNT], UINT32 Type) {
  for (const STRUCTURE_KIND& Kind : Kinds)
    if (Kind.Type == Type) return &Kind;
  return nullptr;
}
