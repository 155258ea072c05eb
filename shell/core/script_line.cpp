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

}  // namespace

CHAR16* PrepareScriptLine(const CHAR16* Text, const SHELL_SCRIPT_FILE* Script) {
  STRING_BUILDER Cut;
  for (UINTN Index = 0; Text[Index] != 0 && Index < SCRIPT_LINE_MAX_CHARACTERS; ++Index) {
    const CHAR16 Char = Text[Index];
    if (Char == u'^' && Text[Index + 1] == u':') continue;
    if (Char == u'^' && Text[Index + 1] == u'#') {
      if (!Cut.TryAppendChar(Char)) return nullptr;
      if (Index + 1 < SCRIPT_LINE_MAX_CHARACTERS && !Cut.TryAppendChar(Text[++Index])) return nullptr;
      continue;
    }
    if (Char == u'#') break;
    if (!Cut.TryAppendChar(Char)) return nullptr;
  }
  STRING_BUILDER Out;
  const CHAR16* Line = Cut.Text();
  for (UINTN Index = 0; Line[Index] != 0; ++Index) {
    if (Line[Index] == u'%' && Line[Index + 1] >= u'0' && Line[Index + 1] <= u'9') {
      if (!AppendPositional(Out, Script, static_cast<UINTN>(Line[Index + 1] - u'0'))) return nullptr;
      ++Index;
      continue;
    }
    if (!Out.TryAppendChar(Line[Index])) return nullptr;
  }
  if (Out.Length() == 0) return StrDup(u"");
  return Out.Release();
}
