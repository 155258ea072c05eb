#include "lantern/wrap_line.h"

#include "lantern/screen_output.h"
#include "platform/uefi/protocols/simple_text_input.h"

namespace {

bool IsLineBreak(CHAR16 Char) { return Char == CHAR_CARRIAGE_RETURN || Char == CHAR_LINEFEED; }

// Skips one line break at Index: CR LF, LF CR, or either alone.
UINTN SkipLineBreak(CHAR16_VIEW Text, UINTN Index) {
  if (Index >= Text.Length || !IsLineBreak(Text[Index])) return Index;
  const CHAR16 First = Text[Index++];
  if (Index < Text.Length && IsLineBreak(Text[Index]) && Text[Index] != First) ++Index;
  return Index;
}

UINTN GlyphOf(CHAR16 Marker) { return Marker == WIDTH_WIDE ? 2 : 1; }

}  // namespace

bool WrapLine(CHAR16_VIEW Text, UINTN Width, WRAP_CURSOR* Cursor, WRAPPED_LINE* Line) {
  // Text may end at its NUL before its length.
  UINTN Length = 0;
  while (Length < Text.Length && Text[Length] != 0) ++Length;
  UINTN Start = Cursor->Index;
  UINTN Glyph = Cursor->Glyph;
  // A narrow marker right before a line break belongs to the line that broke
  // before it: it would make an empty line of its own.
  if (Start + 1 < Length && Text[Start] == WIDTH_NARROW && IsLineBreak(Text[Start + 1])) {
    Start = SkipLineBreak(Text, Start + 1);
    Glyph = 1;
  }
  const UINTN LineGlyph = Glyph;
  UINTN Used = 0;
  UINTN Characters = 0;
  bool Overflow = false;
  bool HaveSpace = false;
  UINTN Space = 0;
  UINTN SpaceGlyph = 1;
  UINTN At = Start;
  for (; At < Length && !IsLineBreak(Text[At]); ++At) {
    const CHAR16 Char = Text[At];
    if (IsWidthMarker(Char)) {
      Glyph = GlyphOf(Char);
      continue;
    }
    if (Used + Glyph > Width) {
      Overflow = true;
      break;
    }
    if (Char == u' ') {
      HaveSpace = true;
      Space = At;
      SpaceGlyph = Glyph;
    }
    Used += Glyph;
    ++Characters;
  }

  UINTN End = At;
  UINTN Next = At;
  if (!Overflow) {
    if (Characters == 0 && At >= Length) {
      Cursor->Index = Length;
      return false;
    }
    Next = SkipLineBreak(Text, At);
  } else if (HaveSpace && Space > Start) {
    End = Space;
    Next = Space + 1;
    Glyph = SpaceGlyph;
  } else if (Characters == 0) {
    // A glyph wider than the whole line still goes on a line of its own.
    End = At + 1;
    Next = End;
  }
  *Line = {CHAR16_VIEW(Text.Data + Start, End - Start), LineGlyph};
  Cursor->Index = Next;
  Cursor->Glyph = Glyph;
  return true;
}

UINTN CountWrappedLines(CHAR16_VIEW Text, UINTN Width) {
  WRAP_CURSOR Cursor;
  WRAPPED_LINE Line;
  UINTN Count = 0;
  while (WrapLine(Text, Width, &Cursor, &Line)) ++Count;
  return Count;
}
