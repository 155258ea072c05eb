/*
 * Cuts the chosen sections of one command's page out of a man-style text. A single LINE_CURSOR
 * runs through it: MatchTitle reads up to and including the matching ".TH" line, and
 * CollectSections carries on from there to the next title. The cursor only moves forward, so the
 * two must run in this order. Lines are views into the caller's text, which must stay in place
 * until they are copied into the string builder.
 */
#include "shell/core/man_page.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

bool IsBlank(CHAR16 Char) { return Char == u' ' || Char == u'\t'; }

// Walks a text line by line; carriage returns are dropped from the line ends.
class LINE_CURSOR {
 public:
  explicit LINE_CURSOR(const CHAR16* Text) : Next(Text) {}
  bool Read(CHAR16_VIEW* Line) {
    if (Next == nullptr || *Next == 0) return false;
    const CHAR16* Start = Next;
    while (*Next != 0 && *Next != u'\n') ++Next;
    UINTN Length = static_cast<UINTN>(Next - Start);
    // Steps over the line feed so the next call starts on the next line. A last line without one
    // is still returned, and an empty line gives true with an empty view.
    if (*Next == u'\n') ++Next;
    while (Length != 0 && Start[Length - 1] == u'\r') --Length;
    *Line = CHAR16_VIEW(Start, Length);
    return true;
  }

 private:
  const CHAR16* Next;
};

bool StartsWith(CHAR16_VIEW Line, const CHAR16* Prefix) {
  const UINTN Length = StrLen(Prefix);
  return Line.Length >= Length && StrnCmp(Line.Data, Prefix, Length) == 0;
}

// Only ASCII letters are folded; other characters must match exactly.
bool EqualIgnoringCase(CHAR16_VIEW Left, CHAR16_VIEW Right) {
  if (Left.Length != Right.Length) return false;
  for (UINTN Index = 0; Index < Left.Length; ++Index) {
    if (CharToUpperAscii(Left.Data[Index]) != CharToUpperAscii(Right.Data[Index])) return false;
  }
  return true;
}

CHAR16_VIEW Trimmed(CHAR16_VIEW Text) {
  while (Text.Length != 0 && IsBlank(Text.Data[0])) Text = Text.From(1);
  while (Text.Length != 0 && IsBlank(Text.Data[Text.Length - 1])) --Text.Length;
  return Text;
}

// The name on a title line, or an empty view when the line is no title.
CHAR16_VIEW TitleName(CHAR16_VIEW Line) {
  // The length test guards Data[3], so ".TH" alone is no title.
  if (!StartsWith(Line, u".TH") || Line.Length < 4 || !IsBlank(Line.Data[3])) return {};
  CHAR16_VIEW Rest = Line.From(4);
  while (Rest.Length != 0 && IsBlank(Rest.Data[0])) Rest = Rest.From(1);
  UINTN Length = 0;
  while (Length < Rest.Length && !IsBlank(Rest.Data[Length])) ++Length;
  // The name must be followed by the section number.
  if (Length == Rest.Length) return {};
  return Rest.Sub(0, Length);
}

// The name matches only as a whole: "if" must not find the page of "ifconfig".
bool MatchTitle(LINE_CURSOR& Cursor, CHAR16_VIEW Name) {
  CHAR16_VIEW Line;
  while (Cursor.Read(&Line)) {
    const CHAR16_VIEW Title = TitleName(Line);
    if (!Title.IsEmpty() && EqualIgnoringCase(Title, Name)) return true;
  }
  return false;
}

// A section is chosen by its whole name in the comma-separated list.
bool IsRequested(CHAR16_VIEW Section, const CHAR16* Sections) {
  const CHAR16* Item = Sections;
  for (;;) {
    const CHAR16* End = Item;
    while (*End != 0 && *End != u',') ++End;
    if (EqualIgnoringCase(Trimmed(CHAR16_VIEW(Item, static_cast<UINTN>(End - Item))), Section)) return true;
    // Tested before stepping on, since Item must not move past the terminator. For "NAME, OPTIONS"
    // the items compared are "NAME" and "OPTIONS", the blank trimmed.
    if (*End == 0) return false;
    Item = End + 1;
  }
}

EFI_STATUS CollectSections(LINE_CURSOR& Cursor, const CHAR16* Sections, STRING_BUILDER& Out) {
  // Text between the title and the first ".SH" is dropped, even when all sections are wanted.
  bool Reading = false;
  bool Appended = false;
  CHAR16_VIEW Line;
  while (Cursor.Read(&Line)) {
    if (StartsWith(Line, u"#")) continue;
    if (StartsWith(Line, u".TH")) break;
    if (StartsWith(Line, u".SH")) {
      // Each heading decides anew whether the lines below it are copied; the heading itself is
      // not.
      Reading = Sections == nullptr || IsRequested(Trimmed(Line.From(3)), Sections);
      continue;
    }
    if (!Reading) continue;
    if (!Out.TryAppend(Line) || !Out.TryAppend(u"\r\n")) return EFI_OUT_OF_RESOURCES;
    Appended = true;
  }
  // A requested heading with no lines below it counts as not found.
  return Appended ? EFI_SUCCESS : EFI_NOT_FOUND;
}

// "FS0:\tools\ls" gives "ls". A path ending in a separator gives an empty name, which matches no
// title.
CHAR16_VIEW BaseName(const CHAR16* Command) {
  const CHAR16* Name = Command;
  for (const CHAR16* Char = Command; *Char != 0; ++Char) {
    if (*Char == u'\\' || *Char == u'/' || *Char == u':') Name = Char + 1;
  }
  return CHAR16_VIEW(Name);
}

}  // namespace

EFI_STATUS ExtractManPage(const CHAR16* Text, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  if (Text == nullptr || Command == nullptr || HelpText == nullptr) return EFI_INVALID_PARAMETER;
  LINE_CURSOR Cursor(Text);
  if (!MatchTitle(Cursor, BaseName(Command))) return EFI_NOT_FOUND;
  STRING_BUILDER Out;
  const EFI_STATUS Status = CollectSections(Cursor, Sections, Out);
  if (EFI_ERROR(Status)) return Status;
  *HelpText = Out.Release();
  return *HelpText != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}
