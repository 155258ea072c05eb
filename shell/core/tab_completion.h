// File-name completion for the line editor: each Tab puts the next file name
// that matches the word being typed in place of its last path element.
#pragma once

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell.h"

// Where the completed part of the line's last word begins: words are split at
// blanks outside double quotes, and the part begins after the word's last
// blank, ":" or "\". *WordStart receives where the word itself begins.
UINTN FindCompletionStart(CHAR16_VIEW Line, UINTN* WordStart);
// The search pattern for Word (quotes removed): without a ":" and with a
// current directory, a word that starts with "\" is taken from the root of the
// current file system and any other from the current directory. A "*" is
// appended. nullptr when out of memory.
CHAR16* BuildCompletionPattern(CHAR16_VIEW Word, const CHAR16* CurrentDir);

struct TAB_COMPLETION {
  EFI_SHELL_FILE_INFO* List;  // owned; nullptr when no sequence runs
  LIST_ENTRY* Next;           // the entry the next Tab offers
  UINTN PartStart;            // where in the line the offered names go
  BOOLEAN DirectoriesOnly;    // the line starts with "cd"
};

// The first Tab: searches through the shell protocol; "." and ".." are never
// offered, and when the line starts with "cd" only directories are. FALSE
// when nothing can be offered (no sequence starts).
BOOLEAN StartTabCompletion(TAB_COMPLETION* Completion, CHAR16_VIEW Line);
BOOLEAN IsTabCompletionActive(const TAB_COMPLETION* Completion);
// The next name, wrapping after the last.
const CHAR16* NextCompletion(TAB_COMPLETION* Completion);
void EndTabCompletion(TAB_COMPLETION* Completion);
