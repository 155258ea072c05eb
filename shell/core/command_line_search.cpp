/*
 * Scans command-line text for markers that the escape character can switch off. FindUnescaped, on
 * which CutComment builds, looks just at the character before a match, while FindFirstOf and
 * ContainsPipe step over an escape together with the character after it. Only CutComment writes to
 * the text.
 */
#include "shell/core/command_line_search.h"

#include "platform/runtime/str16.h"
#include "shell/core/command_line_split.h"

const CHAR16* FindUnescaped(const CHAR16* Text, const CHAR16* Target) {
  if (Text == nullptr || Target == nullptr || Target[0] == 0) return nullptr;
  const UINTN TargetLength = StrLen(Target);
  for (const CHAR16* Scan = Text; *Scan != 0; ++Scan) {
    if (StrnCmp(Scan, Target, TargetLength) != 0) continue;
    if (Scan == Text || Scan[-1] != COMMAND_LINE_ESCAPE) return Scan;
  }
  return nullptr;
}

const CHAR16* FindFirstOf(const CHAR16* Text, const CHAR16* Set, CHAR16 Escape) {
  const CHAR16* Scan = Text;
  while (*Scan != 0) {
    if (*Scan == Escape) {
      // An escape that ends the text advances by one, so the scan stops on the NUL instead of
      // jumping over it.
      Scan += Scan[1] != 0 ? 2 : 1;
      continue;
    }
    if (StrChr(Set, *Scan) != nullptr) return Scan;
    ++Scan;
  }
  return Scan;
}

void CutComment(CHAR16* Line) {
  if (Line == nullptr) return;
  CHAR16* Comment = FindUnescaped(Line, u"#");
  if (Comment != nullptr) *Comment = 0;
}

// Quotes and escapes are read as the argument splitter reads them, so a "|"
// counts as a pipe exactly when it would otherwise split no argument.
BOOLEAN ContainsPipe(const CHAR16* Line) {
  if (Line == nullptr) return FALSE;
  BOOLEAN InQuotes = FALSE;
  for (const CHAR16* Scan = Line; *Scan != 0; ++Scan) {
    if (*Scan == COMMAND_LINE_ESCAPE) {
      // Going on would let the two increments carry Scan past the NUL.
      if (Scan[1] == 0) break;
      ++Scan;
    } else if (*Scan == u'"') {
      InQuotes = !InQuotes;
    } else if (*Scan == u'|' && !InQuotes) {
      return TRUE;
    }
  }
  return FALSE;
}
