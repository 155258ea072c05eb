/*
 * Steps through a list of structures by the length each one carries and hands them to the table's
 * own parser, with a few helpers for titles and labels. The walk checks each length before the
 * parser sees the structure, so parsers can rely on it.
 */
#include "shell/commands/acpiview/structure_walk.h"

#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"
#include "shell/lib/formatter.h"

namespace {

UINT32 ReadSized(const UINT8* Data, UINT32 Size) {
  switch (Size) {
    case 1:
      return ReadU8(Data);
    case 2:
      return ReadU16(Data);
    // Any size other than 1 or 2 is read as 4 bytes.
    default:
      return ReadU32(Data);
  }
}

}  // namespace

void WalkStructures(const STRUCTURE_LIST& List, const UINT8* Table, UINT32 TableLength, UINT64 Offset, UINT64 Count,
                    STRUCTURE_PARSER Parse) {
  const UINT32 TypeEnd = List.TypeOffset + List.TypeSize;
  const UINT32 LengthEnd = List.LengthOffset + List.LengthSize;
  // The header reaches to the end of whichever field lies last: for the SRAT the type ends at 1
  // and the length at 2, so 2 bytes are needed.
  const UINT32 HeaderSize = TypeEnd > LengthEnd ? TypeEnd : LengthEnd;
  for (UINT64 Index = 0; Index < Count && Offset < TableLength; ++Index) {
    const UINT8* Structure = Table + Offset;
    const UINT64 Left = TableLength - Offset;
    if (Left < HeaderSize) {
      CountError();
      ViewPrint(List.InsufficientHeader, static_cast<UINT32>(Left));
      return;
    }
    const UINT32 Length = ReadSized(Structure + List.LengthOffset, List.LengthSize);
    // A length of 0 would leave Offset where it is and repeat the same structure.
    if (Length == 0 || Length > Left) {
      CountError();
      ViewPrint(List.InvalidLength, Length, static_cast<UINT32>(Offset), TableLength);
      return;
    }
    Parse(ReadSized(Structure + List.TypeOffset, List.TypeSize), Structure, Length, static_cast<UINT32>(Offset));
    Offset += Length;
  }
}

const CHAR8* IndexedTitle(CHAR8* Buffer, UINTN BufferSize, const CHAR8* Name, UINT32 Index) {
  // Ten digits hold the largest index, 4294967295. They are produced last digit first and then
  // copied out backwards.
  CHAR8 Digits[10];
  UINTN DigitCount = 0;
  do {
    Digits[DigitCount++] = static_cast<CHAR8>('0' + Index % 10);
    Index /= 10;
  } while (Index != 0);
  UINTN Used = 0;
  auto Put = [&](CHAR8 Char) {
    // Keeps one byte for the terminator, so a long title is cut short. BufferSize must be at least
    // 1.
    if (Used + 1 < BufferSize) Buffer[Used++] = Char;
  };
  for (; *Name != 0; ++Name) Put(*Name);
  Put(' ');
  Put('[');
  while (DigitCount != 0) Put(Digits[--DigitCount]);
  Put(']');
  Buffer[Used] = 0;
  return Buffer;
}

void PrintStructureOffset(const CHAR16* Label, UINT32 Offset) {
  PrintFieldLabel(2, Label);
  ViewPrint("0x%x\n", Offset);
}

void PrintIndexedLabel(UINT32 Extra, const CHAR16* LabelFormat, UINT32 Index) {
  CHAR16 Label[64];
  (void)FormatText(Label, sizeof(Label), LabelFormat, Index);
  PrintFieldLabel(Extra, Label);
}
