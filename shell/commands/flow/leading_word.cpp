/*
 * Compares through a local pointer and writes the cursor back only after a full match, so a caller
 * can try another word after a failure.
 */
#include "shell/commands/flow/leading_word.h"

#include "platform/runtime/str16.h"

bool MatchLeadingWord(const CHAR16** Cursor, const CHAR16* Word) {
  const CHAR16* Text = *Cursor;
  UINTN Index = 0;
  for (; Word[Index] != 0; ++Index) {
    if (Text[Index] == 0 || CharToUpperAscii(Text[Index]) != CharToUpperAscii(Word[Index])) return false;
  }
  Text += Index;
  while (*Text == u' ') ++Text;
  *Cursor = Text;
  return true;
}
