/*
 * Moves a script past the branch that a FALSE condition skips. Depth starts at 1 for the current
 * `if` and grows with each nested one, so an inner `else` or `endif` does not end the walk.
 */
#include "shell/commands/flow/if_result.h"

#include "shell/commands/flow/block_tag.h"

bool ApplyIfResult(bool Result) {
  if (Result) return true;
  const SHELL_SCRIPT_LINE* Current = ScriptCurrentLine();
  if (Current == nullptr) return false;
  UINTN Depth = 1;
  for (const SHELL_SCRIPT_LINE* Line = ScriptNextLine(Current, SCRIPT_TOWARDS_END); Line != nullptr;
       Line = ScriptNextLine(Line, SCRIPT_TOWARDS_END)) {
    const CHAR16* Text = ScriptLineText(Line);
    if (FirstWordIs(Text, u"if")) {
      ++Depth;
    } else if ((Depth == 1 && FirstWordIs(Text, u"else")) || (FirstWordIs(Text, u"endif") && --Depth == 0)) {
      ScriptJumpTo(ScriptNextLine(Line, SCRIPT_TOWARDS_END));
      return true;
    }
  }
  return false;
}
