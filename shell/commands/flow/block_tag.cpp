/*
 * Walks the running script line by line from the current one and keeps a nesting depth until the
 * wanted line turns up. SeekBlockTag drives the walk and moves the script, while TestLine updates
 * the depth that both of its passes share.
 */
#include "shell/commands/flow/block_tag.h"

#include "platform/runtime/str16.h"

namespace {

// Adjusts Depth for Line and tells whether the line is the one looked for.
bool TestLine(const SHELL_SCRIPT_LINE* Line, const BLOCK_TAG_SEARCH& Search, UINTN* Depth) {
  const CHAR16* Text = ScriptLineText(Line);
  if (FirstWordIs(Text, Search.OpeningWord)) {
    ++*Depth;
  } else if (FirstWordIs(Text, Search.ClosingWord)) {
    if (*Depth > 0) {
      // Without a label the depth starts at 1. From the outer `if` of if, if, endif, endif it runs
      // 2, 1, 0, so the last line matches.
      --*Depth;
    } else if (Search.Label == nullptr) {
      return true;
    }
  }
  if (Search.Label != nullptr) return *Depth == 0 && FirstWordIs(Text, Search.Label);
  return *Depth == 0;
}

}  // namespace

bool FirstWordIs(const CHAR16* Line, const CHAR16* Word) {
  while (*Line == u' ' || *Line == u'\t') ++Line;
  const CHAR16* End = Line;
  while (*End != 0 && *End != u' ') ++End;
  const UINTN Length = StrLen(Word);
  // Comparing lengths first keeps "if" from matching "iffy".
  if (static_cast<UINTN>(End - Line) != Length) return false;
  for (UINTN Index = 0; Index < Length; ++Index) {
    if (CharToUpperAscii(Line[Index]) != CharToUpperAscii(Word[Index])) return false;
  }
  return true;
}

bool SeekBlockTag(const BLOCK_TAG_SEARCH& Search) {
  const SHELL_SCRIPT_LINE* const Start = ScriptCurrentLine();
  if (Start == nullptr) return false;
  // A label search starts at 0, since the label must stand outside any block opened on the way.
  UINTN Depth = Search.Label == nullptr ? 1 : 0;
  const SHELL_SCRIPT_LINE* Found = nullptr;
  for (const SHELL_SCRIPT_LINE* Line = ScriptNextLine(Start, Search.Direction); Line != nullptr;
       Line = ScriptNextLine(Line, Search.Direction)) {
    if (TestLine(Line, Search, &Depth)) {
      Found = Line;
      break;
    }
  }
  // The second pass stops at Start and carries on with the depth reached so far.
  if (Found == nullptr && Search.WrapAround) {
    for (const SHELL_SCRIPT_LINE* Line = ScriptNextLine(nullptr, Search.Direction); Line != Start && Line != nullptr;
         Line = ScriptNextLine(Line, Search.Direction)) {
      if (TestLine(Line, Search, &Depth)) {
        Found = Line;
        break;
      }
    }
  }
  if (Found == nullptr) return false;
  if (!Search.FindOnly) ScriptJumpTo(Search.MovePast ? ScriptNextLine(Found, Search.Direction) : Found);
  return true;
}
