/*
 * Turns one stored script line into the text that gets executed, in two passes. The first finds
 * where the command ends and drops the caret of each "^:"; the second copies that text and swaps
 * in positional arguments. The second pass scans only the line, not what it inserts, so argument
 * text is not expanded again.
 */
#include "shell/core/script_line.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"

namespace {

// Only %0 to %9 exist.
constexpr UINTN POSITIONAL_LIMIT = 10;

bool AppendPositional(STRING_BUILDER& Out, const SHELL_SCRIPT_FILE* Script, UINTN Index) {
  // With Argc 3, "%1" and "%2" give arguments, while "%3" to "%9" fall through to the empty
  // argument below.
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
EFI_STATUS CutComment(const CHAR16* Text, STRING_BUILDER& Copy, CHAR16_VIEW* Line) {
  UINTN End = 0;
  bool Escaped = false;
  while (Text[End] != 0) {
    if (Text[End] == u'^' && Text[End + 1] == u':') Escaped = true;
    // Both characters are skipped so that this "#" does not end the command. In "echo a^#b #c" End
    // stops at 10, and the caret stays in the text.
    if (Text[End] == u'^' && Text[End + 1] == u'#') {
      End += 2;
      continue;
    }
    if (Text[End] == u'#') break;
    ++End;
  }
  // The limit applies to the command as stored, before carets are dropped or arguments expanded.
  if (End > SCRIPT_LINE_MAX_CHARACTERS) return EFI_BUFFER_TOO_SMALL;
  if (!Escaped) {
    *Line = CHAR16_VIEW(Text, End);
    return EFI_SUCCESS;
  }
  for (UINTN Index = 0; Index < End; ++Index) {
    if (Text[Index] == u'^' && Text[Index + 1] == u':') continue;
    if (!Copy.TryAppendChar(Text[Index])) return EFI_OUT_OF_RESOURCES;
  }
  *Line = CHAR16_VIEW(Copy.Text(), Copy.Length());
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS PrepareScriptLine(const CHAR16* Text, const SHELL_SCRIPT_FILE* Script, CHAR16** Prepared) {
  STRING_BUILDER Copy;
  CHAR16_VIEW Line;
  TRY_STATUS(CutComment(Text, Copy, &Line));
  STRING_BUILDER Out;
  UINTN Run = 0;
  for (UINTN Index = 0; Index < Line.Length; ++Index) {
    if (Line.Data[Index] != u'%' || Index + 1 >= Line.Length || Line.Data[Index + 1] < u'0' ||
        Line.Data[Index + 1] > u'9') {
      continue;
    }
    // Run is the start of the text not yet copied. For "a%1b" this appends "a" and the argument,
    // then Run becomes 3 and the tail "b" follows after the loop.
    if (!Out.TryAppend(Line.Sub(Run, Index - Run)) ||
        !AppendPositional(Out, Script, static_cast<UINTN>(Line.Data[Index + 1] - u'0'))) {
      return EFI_OUT_OF_RESOURCES;
    }
    ++Index;
    Run = Index + 1;
  }
  if (!Out.TryAppend(Line.Sub(Run, Line.Length - Run))) return EFI_OUT_OF_RESOURCES;
  *Prepared = Out.Length() == 0 ? StrDup(u"") : Out.Release();
  return *Prepared == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}
