/*
 * Puts text, blanks and single characters on the console at given positions, clipped to what
 * RowLimit allows. PaintText gathers characters of one glyph width in a CHUNK_WRITER and flushes
 * them whenever a marker changes the width, because the wide attribute applies to whatever is
 * printed next. Colours are console state: painters use the attribute last set, and ClearRectangle
 * leaves its own in force.
 */
#include "lantern/screen_output.h"

#include "lantern/colours.h"
#include "lantern/layout.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// Text goes to the console in pieces of at most this many characters, so
// that painting needs no pool memory.
constexpr UINTN CHUNK = 64;

constexpr CHAR16 BLANKS[CHUNK + 1] = u"                                                                ";
// A literal that is too short would be filled up with zeros, and the first test catches that.
static_assert(BLANKS[CHUNK - 1] == u' ' && BLANKS[CHUNK] == 0);

// The first column past what may be drawn on Row.
UINTN RowLimit(UINTN Row) {
  SCREEN_AREA Console;
  // A limit of 0 makes every painter return early, as no column lies below it.
  if (EFI_ERROR(ConsoleArea(&Console)) || Row >= Console.Bottom) return 0;
  // On an 80 by 25 console, row 24 ends at 79 and the other rows at 80.
  return Row + 1 == Console.Bottom ? Console.Right - 1 : Console.Right;
}

void Output(const CHAR16* Text) { (void)gST->ConOut->OutputString(gST->ConOut, Text); }

void MoveTo(UINTN Column, UINTN Row) { (void)gST->ConOut->SetCursorPosition(gST->ConOut, Column, Row); }

// Collects characters of one width and prints them as one string.
class CHUNK_WRITER {
 public:
  void Add(CHAR16 Char) {
    // Flushing at CHUNK characters leaves the last slot free for the terminator. Nothing flushes
    // on destruction, so the user must do it at the end.
    if (Count_ == CHUNK) Flush();
    Buffer_[Count_++] = Char;
  }
  void Flush() {
    if (Count_ == 0) return;
    Buffer_[Count_] = 0;
    Output(Buffer_);
    Count_ = 0;
  }

 private:
  CHAR16 Buffer_[CHUNK + 1];
  UINTN Count_ = 0;
};

}  // namespace

UINTN DisplayWidth(CHAR16_VIEW Text) {
  UINTN Columns = 0;
  // A width holds until the next marker: one narrow glyph, 0xFFF1 and two wide glyphs take 1 + 2 +
  // 2 = 5 columns.
  UINTN Glyph = 1;
  for (UINTN I = 0; I < Text.Length; ++I) {
    if (IsWidthMarker(Text[I])) {
      Glyph = Text[I] == WIDTH_WIDE ? 2 : 1;
    } else {
      Columns += Glyph;
    }
  }
  return Columns;
}

UINTN FitColumns(CHAR16_VIEW Text, UINTN Columns) {
  UINTN Used = 0;
  UINTN Glyph = 1;
  UINTN I = 0;
  for (; I < Text.Length; ++I) {
    if (IsWidthMarker(Text[I])) {
      Glyph = Text[I] == WIDTH_WIDE ? 2 : 1;
      continue;
    }
    // With 3 columns and two wide glyphs only the first fits, since 2 + 2 is more than 3.
    if (Used + Glyph > Columns) break;
    Used += Glyph;
  }
  return I;
}

void SetAttribute(UINTN Attribute) { (void)gST->ConOut->SetAttribute(gST->ConOut, Attribute); }

UINTN CurrentAttribute() { return static_cast<UINTN>(gST->ConOut->Mode->Attribute); }

UINTN PaintText(UINTN Column, UINTN Row, UINTN Width, CHAR16_VIEW Text, UINTN StartGlyph) {
  const UINTN Limit = RowLimit(Row);
  if (Column >= Limit) return 0;
  const UINTN Base = CurrentAttribute() & ~ATTR_WIDE;
  MoveTo(Column, Row);
  CHUNK_WRITER Writer;
  UINTN At = Column;
  UINTN Glyph = StartGlyph == 2 ? 2 : 1;
  if (Glyph == 2) SetAttribute(Base | ATTR_WIDE);
  for (UINTN I = 0; I < Text.Length && Text[I] != 0; ++I) {
    const CHAR16 Char = Text[I];
    if (IsWidthMarker(Char)) {
      const UINTN Wanted = Char == WIDTH_WIDE ? 2 : 1;
      if (Wanted != Glyph) {
        // The waiting characters belong to the old width, so they must go out before the attribute
        // changes.
        Writer.Flush();
        Glyph = Wanted;
        SetAttribute(Glyph == 2 ? Base | ATTR_WIDE : Base);
      }
      continue;
    }
    if (At + Glyph > Limit) break;
    Writer.Add(Char);
    At += Glyph;
  }
  Writer.Flush();
  // Must precede the blanks, which are counted as one column each.
  if (Glyph != 1) SetAttribute(Base);
  const UINTN End = Column + Width < Limit ? Column + Width : Limit;
  if (At < End) {
    PaintBlanks(At, Row, End - At);
    At = End;
  }
  return At - Column;
}

void PaintBlanks(UINTN Column, UINTN Row, UINTN Count) {
  const UINTN Limit = RowLimit(Row);
  if (Column >= Limit) return;
  if (Count > Limit - Column) Count = Limit - Column;
  MoveTo(Column, Row);
  while (Count > 0) {
    const UINTN Now = Count < CHUNK ? Count : CHUNK;
    // Prints the tail of the constant: 70 blanks go out as 64, then 6 starting at index 58.
    Output(BLANKS + (CHUNK - Now));
    Count -= Now;
  }
}

void PaintChar(UINTN Column, UINTN Row, CHAR16 Char) {
  const CHAR16 Text[2] = {Char, 0};
  (void)PaintText(Column, Row, 0, CHAR16_VIEW(Text, 1));
}

void ClearRectangle(UINTN Left, UINTN Right, UINTN Top, UINTN Bottom, UINTN Attribute) {
  if (Left >= Right) return;
  SetAttribute(Attribute);
  for (UINTN Row = Top; Row < Bottom; ++Row) PaintBlanks(Left, Row, Right - Left);
}
