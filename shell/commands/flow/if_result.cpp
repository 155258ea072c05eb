#include "shell/commands/flow/if_result.h"

#include "shell/commands/flow/block_tag.h"

bool ApplyIfResult(SHELL_SCRIPT_FILE* Script, bool Result) {
  if (Result) return true;
  if (Script == nullptr || Script->CurrentLine == &Script->Lines) return false;
  UINTN Depth = 1;
  for (LIST_ENTRY* Link = Script->CurrentLine->ForwardLink; Link != &Script->Lines; Link = Link->ForwardLink) {
    const CHAR16* Line = ScriptLineOf(Link)->CommandLine;
    if (FirstWordIs(Line, u"if")) {
      ++Depth;
    } else if (Depth == 1 && FirstWordIs(Line, u"else")) {
      Script->CurrentLine = Link->ForwardLink;
      return true;
    } else if (FirstWordIs(Line, u"endif") && --Depth == 0) {
      Script->CurrentLine = Link->ForwardLink;
      return true;
    }
  }
  return false;
}
