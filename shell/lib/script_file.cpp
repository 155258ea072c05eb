/*
 * Reads a script's current line and tears a script down with everything it owns.
 */
#include "shell/lib/script_file.h"

#include "platform/runtime/pool.h"
#include "shell/lib/script_substitution.h"

SHELL_SCRIPT_LINE* CurrentScriptLine(SHELL_SCRIPT_FILE* Script) {
  // &Lines is the bare list head, not embedded in a line, so ScriptLineOf on it would yield a
  // pointer to no real line.
  if (Script == nullptr || Script->CurrentLine == nullptr || Script->CurrentLine == &Script->Lines) return nullptr;
  return ScriptLineOf(Script->CurrentLine);
}

void FreeScriptFile(SHELL_SCRIPT_FILE* Script) {
  if (Script == nullptr) return;
  FreePool(Script->ScriptName);
  if (Script->Argv != nullptr) {
    for (UINTN Index = 0; Index < Script->Argc; ++Index) FreePool(Script->Argv[Index]);
    FreePool(Script->Argv);
  }
  while (!IsListEmpty(&Script->Lines)) {
    // The head is read anew each pass, because the line just handled is freed together with its
    // Link.
    SHELL_SCRIPT_LINE* Line = ScriptLineOf(Script->Lines.ForwardLink);
    RemoveEntryList(&Line->Link);
    FreePool(Line->CommandLine);
    FreePool(Line->Data);
    FreePool(Line);
  }
  FreeScriptSubstitutions(Script);
  FreePool(Script);
}
