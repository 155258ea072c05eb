#include "shell/core/script_line.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"

namespace {

// Only %0 to %9 exist.
constexpr UINTN POSITIONAL_LIMIT = 10;

bool AppendPositional(STRING_BUILDER& Out, const SHELL_SCRIPT_FILE* Script, UINTN Index) {
  const UINTN Available = Script->Argc < POSITIONAL_LIMIT ? Script->Argc : POSITIONAL_LIMIT;
  if (Index < Available && Script->Argv != nullptr && Script->Argv[Index] != nullptr) {
    return Out.TryAppend(Script->Argv[Index]);
  }
  // %0 stays as written when there is no argument array to take it from.
  if (Index == 0) return Out.TryAppend(u"%0");
  return Out.TryAppend(u"\"\"");
}

// The line up to its comment, with "^:" written as ":"; a view of Text itself
// when nothing is dropped, which is the common case.
bool CutComment(const CHAR16* Text, STRING_BUILDER& Copy, CHAR16_VIEW* Line) {
  UINTN End = 0;
  bool Escaped = false;
  while (Text[End] != 0 && End < SCRIPT_LINE_MAX_CHARACTERS) {
    if (Text[End] == u'^' && Text[End + 1] == u':') Escaped = true;
    if (Text[End] == u'^' && Text[End + 1] == u'#') {
      End += 2;
      continue;
    }
    if (Text[End] == u'#') break;
    ++End;
  }
  if (End > SCRIPT_LINE_MAX_CHARACTERS) End = SCRIPT_LINE_MAX_CHARACTERS;
  if (!Escaped) {
    *Line = CHAR16_VIEW(Text, End);
    return true;
  }
  for (UINTN Index = 0; Index < End; ++Index) {
    if (Text[Index] == u'^' && Text[Index + 1] == u':') continue;
    if (!Copy.TryAppendChar(Text[Index])) return false;
  }
  *Line = CHAR16_VIEW(Copy.Text(), Copy.Length());
  return true;
}

}  // namespace

CHAR16* PrepareScriptLine(const CHAR16* Text, const SHELL_SCRIPT_FILE* Script) {
  STRING_BUILDER Copy;
  CHAR16_VIEW Line;
  if (!CutComment(Text, Copy, &Line)) return nullptr;
  STRING_BUILDER Out;
  UINTN Run = 0;
  for (UINTN Index = 0; Index < Line.Length; ++Index) {
    if (Line.Data[Index] != u'%' || Index + 1 >= Line.Length || Line.Data[Index + 1] < u'0' ||
        Line.Data[Index + 1] > u'9') {
      continue;
    }
    if (!Out.TryAppend(Line.Sub(Run, Index - Run))) return nullptr;
    if (!AppendPositional(Out, Script, static_cast<UINTN>(Line.Data[Index + 1] - u'0'))) return nullptr;
    ++Index;
    Run = Index + 1;
  }
  if (!Out.TryAppend(Line.Sub(Run, Line.Length - Run))) return nullptr;
  if (Out.Length() == 0) return StrDup(u"");
  return Out.Release();
}
