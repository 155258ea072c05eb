/*
 * Finds and replaces text from the cursor to the end of the buffer, without wrapping round to the
 * start. Matches are exact, case included, and lie within a single line.
 */
#include "platform/runtime/str16.h"
#include "shell/commands/edit/file_buffer.h"

// Returns a 0-based index or -1. In "banana", "ana" is found at 1 from 0 and at 3 from 2; from 4
// there is no room left for it.
INTN FindInLine(const TEXT_LINE& Line, UINTN From, const CHAR16* Text, UINTN TextLength) {
  if (TextLength == 0 || Line.Length < TextLength) return -1;
  for (UINTN Index = From; Index + TextLength <= Line.Length; ++Index) {
    if (CompareMem(&Line.Text[Index], Text, TextLength * sizeof(CHAR16)) == 0) return static_cast<INTN>(Index);
  }
  return -1;
}

EFI_STATUS SearchForward(FILE_BUFFER& Buffer, const CHAR16* Text, UINTN Offset) {
  const UINTN Length = StrLen(Text);
  TEXT_LINE* Line = Buffer.CurrentLine;
  UINTN Row = Buffer.FilePosition.Row;
  // Offset 0 accepts a match right at the cursor, while 1 starts behind it and so moves on to the
  // next.
  UINTN From = Buffer.FilePosition.Column - 1 + Offset;
  if (From > Line->Length) From = Line->Length;
  for (;;) {
    const INTN Found = FindInLine(*Line, From, Text, Length);
    if (Found >= 0) {
      MoveCursorTo(Buffer, Row, static_cast<UINTN>(Found) + 1);
      if (Buffer.Redraw < REDRAW_AREA) Buffer.Redraw = REDRAW_AREA;
      return EFI_SUCCESS;
    }
    Line = NextLine(Buffer, Line);
    if (Line == nullptr) return EFI_NOT_FOUND;
    ++Row;
    From = 0;
  }
}

// Replacing "a" with "aa" in "aaa" searches from 0, 2 and 4 and stops after 3 replacements, since
// inserted text is not searched again. If memory runs out, the replacements already made stay and
// Count tells how many.
EFI_STATUS ReplaceAll(FILE_BUFFER& Buffer, const CHAR16* Text, const CHAR16* Replacement, UINTN* Count) {
  const UINTN Length = StrLen(Text);
  const UINTN Inserted = StrLen(Replacement);
  *Count = 0;
  UINTN From = Buffer.FilePosition.Column - 1;
  for (TEXT_LINE* Line = Buffer.CurrentLine; Line != nullptr; Line = NextLine(Buffer, Line), From = 0) {
    for (INTN Found = FindInLine(*Line, From, Text, Length); Found >= 0;
         Found = FindInLine(*Line, From, Text, Length)) {
      TRY_STATUS(ReplaceInLine(Buffer, Line, static_cast<UINTN>(Found) + 1, Length, Replacement));
      ++*Count;
      // The next search starts right after what was put in, which an empty
      // replacement leaves where the match began.
      From = static_cast<UINTN>(Found) + Inserted;
    }
  }
  Buffer.Redraw = REDRAW_AREA;
  return EFI_SUCCESS;
}
