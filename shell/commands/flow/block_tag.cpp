#include "shell/commands/flow/block_tag.h"

#include "platform/runtime/str16.h"

namespace {

LIST_ENTRY* Neighbour(LIST_ENTRY* Link, SEEK_DIRECTION Direction) {
  return Direction == SEEK_TOWARDS_END ? Link->ForwardLink : Link->BackLink;
}

// Adjusts Depth for Line and tells whether the line is the one looked for.
bool TestLine(const SHELL_SCRIPT_LINE* Line, const BLOCK_TAG_SEARCH& Search, UINTN* Depth) {
  if (FirstWordIs(Line->CommandLine, Search.OpeningWord)) {
    ++*Depth;
  } else if (FirstWordIs(Line->CommandLine, Search.ClosingWord)) {
    if (*Depth > 0) {
      --*Depth;
    } else if (Search.Label == nullptr) {
      return true;
    }
  }
  if (Search.Label != nullptr) return *Depth == 0 && FirstWordIs(Line->CommandLine, Search.Label);
  return *Depth == 0;
}

}  // namespace

bool FirstWordIs(const CHAR16* Line, const CHAR16* Word) {
  while (*Line == u' ' || *Line == u'\t') ++Line;
  const CHAR16* End = Line;
  while (*End != 0 && *End != u' ') ++End;
  const UINTN Length = StrLen(Word);
  if (static_cast<UINTN>(End - Line) != Length) return false;
  for (UINTN Index = 0; Index < Length; ++Index) {
    if (CharToUpperAscii(Line[Index]) != CharToUpperAscii(Word[Index])) return false;
  }
  return true;
}

bool SeekBlockTag(SHELL_SCRIPT_FILE* Script, const BLOCK_TAG_SEARCH& Search) {
  if (Script == nullptr || Script->CurrentLine == nullptr || Script->CurrentLine == &Script->Lines) return false;
  LIST_ENTRY* const Head = &Script->Lines;
  LIST_ENTRY* const Start = Script->CurrentLine;
  UINTN Depth = Search.Label == nullptr ? 1 : 0;
  LIST_ENTRY* Found = nullptr;
  for (LIST_ENTRY* Link = Neighbour(Start, Search.Direction); Link != Head; Link = Neighbour(Link, Search.Direction)) {
    if (TestLine(ScriptLineOf(Link), Search, &Depth)) {
      Found = Link;
      break;
    }
  }
  if (Found == nullptr && Search.WrapAround) {
    for (LIST_ENTRY* Link = Neighbour(Head, Search.Direction); Link != Start && Link != Head;
         Link = Neighbour(Link, Search.Direction)) {
      if (TestLine(ScriptLineOf(Link), Search, &Depth)) {
        Found = Link;
        break;
      }
    }
  }
  if (Found == nullptr) return false;
  if (!Search.FindOnly) Script->CurrentLine = Search.MovePast ? Neighbour(Found, Search.Direction) : Found;
  return true;
}

UINTN CurrentLineNumber(SHELL_SCRIPT_FILE* Script) {
  const SHELL_SCRIPT_LINE* Line = CurrentScriptLine(Script);
  return Line != nullptr ? Line->LineNumber : 0;
}
