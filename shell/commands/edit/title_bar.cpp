/*
 * Composes the title row from left to right and draws it in reverse video on row 0, then sets the
 * screen's normal attribute again.
 */
#include "shell/commands/edit/title_bar.h"

#include "platform/runtime/firmware.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/simple_text_output.h"

namespace {

// A name field of 20 characters: longer names show their first 17 and "...".
constexpr UINTN NAME_FIELD = 20;

// Returns a pointer into Name, not a copy. A name without a backslash comes back whole, and one
// that ends in a backslash gives an empty string.
const CHAR16* LastElement(const CHAR16* Name) {
  const CHAR16* Last = Name;
  for (const CHAR16* Char = Name; *Char != 0; ++Char) {
    if (*Char == u'\\') Last = Char + 1;
  }
  return Last;
}

}  // namespace

void DrawTitleBar(const EDITOR_SCREEN& Screen, const CHAR16* Title, const TITLE_STATE& State) {
  ROW_TEXT Bar;
  if (EFI_ERROR(Bar.Start(Screen, 0))) return;
  Bar.Append(u"%s ", Title);
  if (State.Name != nullptr) {
    const CHAR16* Name = LastElement(State.Name);
    // Both forms take 23 characters, so the fields after them stay in place: a short name is
    // padded to 20, a longer one shows 17 plus "...", and 3 spaces follow.
    if (StrLen(Name) <= NAME_FIELD) {
      Bar.Append(u"%-20s   ", Name);
    } else {
      Bar.Append(u"%.17s...   ", Name);
    }
  }
  switch (State.Kind) {
    case TITLE_ASCII_FILE:
    case TITLE_UNICODE_FILE:
      Bar.Append(State.Kind == TITLE_ASCII_FILE ? u"     ASCII     " : u"     UNICODE   ");
      // The blanks are as wide as "ReadOnly   ", which keeps "Modified" in the same column either
      // way.
      Bar.Append(State.ReadOnly ? u"ReadOnly   " : u"           ");
      break;
    case TITLE_DISK:
    case TITLE_MEMORY:
      Bar.Append(u"Offset %lX | Size %lX   ", State.Offset, State.Size);
      break;
    default:
      break;
  }
  if (State.Modified) Bar.Append(u"Modified");
  Bar.Draw(ReverseVideo(Screen.Attribute));
  (void)gST->ConOut->SetAttribute(gST->ConOut, Screen.Attribute);
}
