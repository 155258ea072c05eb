/*
 * Decides what a command word stands for by trying registered commands first, then files, then a
 * change of file system. A command therefore hides a file of the same name.
 */
#include "shell/core/classify_command_word.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "shell/lib/command_registry.h"
#include "shell/lib/find_file.h"
#include "shell/lib/name_compare.h"

namespace {

BOOLEAN EndsWithScriptExtension(const CHAR16* Path) {
  const UINTN Length = StrLen(Path);
  // Five characters means at least one before the extension: "a.nsh" counts, ".nsh" alone does
  // not.
  return Length >= 5 && StrAsciiICmp(Path + Length - 4, u".NSH") == 0;
}

}  // namespace

COMMAND_WORD_KIND ClassifyCommandWord(const CHAR16* Word) {
  if (Word == nullptr || Word[0] == 0) return COMMAND_WORD_NOT_FOUND;
  if (IsCommandRegistered(Word)) return COMMAND_WORD_INTERNAL;
  const UINTN Length = StrLen(Word);
  // A word ending in a colon is not searched for as a file.
  if (Word[Length - 1] != u':') {
    POOL_PTR<CHAR16> Found(FindFileWithExtensions(Word, DEFAULT_COMMAND_EXTENSIONS));
    if (!Found) return COMMAND_WORD_NOT_FOUND;
    return EndsWithScriptExtension(Found.Get()) ? COMMAND_WORD_SCRIPT : COMMAND_WORD_APPLICATION;
  }
  // The first colon must also be the last character: "fs0:" passes, "a:b:" does not.
  if (StrChr(Word, u' ') == nullptr && StrChr(Word, u':') == Word + Length - 1) {
    return COMMAND_WORD_FILE_SYSTEM_CHANGE;
  }
  return COMMAND_WORD_NOT_FOUND;
}

BOOLEAN IsScriptOnlyCommand(const CHAR16* Name) {
  static constexpr const CHAR16* SCRIPT_ONLY[] = {u"for", u"endfor", u"if", u"else", u"endif", u"goto"};
  for (const CHAR16* Command : SCRIPT_ONLY) {
    if (NamesEqual(Name, Command)) return TRUE;
  }
  return FALSE;
}
