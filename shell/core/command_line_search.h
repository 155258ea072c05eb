// Searches over command-line text that honour the escape character "^":
// the comment sign, pipes and the markers of the expansions.
#pragma once

#include "platform/uefi/base.h"

// The first occurrence of Target in Text that is not directly preceded by "^"
// (an occurrence at Text itself counts as unescaped), or nullptr.
const CHAR16* FindUnescaped(const CHAR16* Text, const CHAR16* Target);
inline CHAR16* FindUnescaped(CHAR16* Text, const CHAR16* Target) {
  return const_cast<CHAR16*>(FindUnescaped(static_cast<const CHAR16*>(Text), Target));
}

// The first character of Text that is in Set, skipping every character that
// follows Escape; the terminating NUL when there is none.
const CHAR16* FindFirstOf(const CHAR16* Text, const CHAR16* Set, CHAR16 Escape);

// Ends the line at its first "#" not preceded by "^".
void CutComment(CHAR16* Line);

// TRUE when the line holds a "|" that is neither escaped nor inside double quotes.
BOOLEAN ContainsPipe(const CHAR16* Line);
