/*
 * Evaluates the condition of an `if` for a script object that is passed along explicitly. RunIf
 * gets Script once from RunningScriptOf and hands it to the `endif` search, to EvaluateCondition
 * and through Apply to ApplyIfResult, so the search, the move and the line numbers in messages all
 * concern the same script. The condition is folded from left to right in one pass over Argv, with
 * Result and Previous as the only state carried between rounds.
 */
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/condition_expression.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/commands/flow/if_result.h"
#include "shell/commands/flow/running_script.h"
#include "shell/core/script_stack.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

enum CONNECTIVE { CONNECTIVE_NONE, CONNECTIVE_AND, CONNECTIVE_OR, CONNECTIVE_THEN };

CONNECTIVE ConnectiveOf(const CHAR16* Argument) {
  if (NamesEqual(Argument, u"and")) return CONNECTIVE_AND;
  if (NamesEqual(Argument, u"or")) return CONNECTIVE_OR;
  if (NamesEqual(Argument, u"then")) return CONNECTIVE_THEN;
  return CONNECTIVE_NONE;
}

// Whether a connective of Kind stands in Argv from Position on.
bool ConnectiveFollows(CHAR16* const* Argv, UINTN Argc, UINTN Position, CONNECTIVE Kind) {
  for (UINTN Index = Position; Index < Argc; ++Index) {
    if (ConnectiveOf(Argv[Index]) == Kind) return true;
  }
  return false;
}

bool IsFlag(CHAR16* const* Argv, UINTN Argc, const CHAR16* Flag) {
  for (UINTN Index = 1; Index <= 3 && Index < Argc; ++Index) {
    if (NamesEqual(Argv[Index], Flag)) return true;
  }
  return false;
}

// Argument is only for the message: the word after which the script could not be continued.
SHELL_STATUS Apply(SHELL_SCRIPT_FILE* Script, bool Result, const CHAR16* Argument) {
  if (ApplyIfResult(Script, Result)) return SHELL_SUCCESS;
  PrintFlowMessage(STR_FLOW_SYNTAX_AFTER_ARGUMENT, u"if", Argument);
  return SHELL_INVALID_PARAMETER;
}

// The condition from Start, read left to right: ((a or b) and c) for
// "a or b and c". It stops early only where no later connective could change
// the result: a TRUE before an "or" with no "and" after it, a FALSE before an
// "and" with no "or" after it.
SHELL_STATUS EvaluateCondition(SHELL_SCRIPT_FILE* Script, CHAR16* const* Argv, UINTN Argc, UINTN Start,
                               CONDITION_FLAGS Flags) {
  bool Result = false;
  CONNECTIVE Previous = CONNECTIVE_NONE;
  UINTN Position = Start;
  while (Position < Argc) {
    // Reached at the top of a round, because `then` is left at Position by the round before it.
    if (ConnectiveOf(Argv[Position]) == CONNECTIVE_THEN) {
      if (Position + 1 != Argc) {
        PrintFlowMessage(STR_FLOW_THEN_FOLLOWED, u"if");
        return SHELL_INVALID_PARAMETER;
      }
      return Apply(Script, Result, Argv[Position]);
    }
    UINTN End = Position;
    while (End < Argc && ConnectiveOf(Argv[End]) == CONNECTIVE_NONE) ++End;
    if (End == Argc) break;
    bool Current = false;
    // The expression gets only its own words: for `x == y and isint(5) then` first the three words
    // before `and`, then the single word before `then`.
    const EFI_STATUS Status = EvaluateExpression(Argv + Position, End - Position, Flags, &Current);
    if (Status == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
    if (EFI_ERROR(Status)) return SHELL_INVALID_PARAMETER;
    if (Previous == CONNECTIVE_AND) {
      Result = Result && Current;
    } else if (Previous == CONNECTIVE_OR) {
      Result = Result || Current;
    } else {
      Result = Current;
    }
    const CONNECTIVE Terminator = ConnectiveOf(Argv[End]);
    // A FALSE before `and` ends the walk unless an `or` follows: in `a == b and c == c or d == d
    // then` the last part still makes the result TRUE, so all three expressions are evaluated.
    if ((Terminator == CONNECTIVE_OR && Result && !ConnectiveFollows(Argv, Argc, End + 1, CONNECTIVE_AND)) ||
        (Terminator == CONNECTIVE_AND && !Result && !ConnectiveFollows(Argv, Argc, End + 1, CONNECTIVE_OR))) {
      return Apply(Script, Result, Argv[Position]);
    }
    Previous = Terminator;
    Position = Terminator == CONNECTIVE_THEN ? End : End + 1;
  }
  // Reached when the words run out before a `then`, also when the line ends in `and` or `or` and
  // the result was still open.
  PrintFlowMessage(STR_FLOW_NO_MATCHING, u"Then", u"If", CurrentLineNumber(Script));
  return SHELL_INVALID_PARAMETER;
}

}  // namespace

SHELL_STATUS RunIf(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  SHELL_SCRIPT_FILE* Script = RunningScriptOf(u"if");
  if (Script == nullptr) return SHELL_UNSUPPORTED;
  CHAR16* const* Argv = gEfiShellParametersProtocol->Argv;
  const UINTN Argc = gEfiShellParametersProtocol->Argc;
  // Argc counts the command name, so the shortest line let through has two more words, as in `if
  // isint(5) then`. The test precedes the `endif` search, so a short line is reported as such even
  // if its `endif` is missing too.
  if (Argc < 3) {
    PrintFlowMessage(STR_FLOW_TOO_FEW, u"if");
    return SHELL_INVALID_PARAMETER;
  }
  // A missing `endif` is an error whichever way the condition would turn out, so this comes before
  // any expression is evaluated.
  const BLOCK_TAG_SEARCH EndIf = {SEEK_TOWARDS_END, u"endif", u"if", nullptr, false, true, false};
  if (!SeekBlockTag(Script, EndIf)) {
    PrintFlowMessage(STR_FLOW_NO_MATCHING, u"EndIf", u"If", CurrentLineNumber(Script));
    return SHELL_DEVICE_ERROR;
  }
  const CONDITION_FLAGS Flags = {IsFlag(Argv, Argc, u"/i"), IsFlag(Argv, Argc, u"/s")};
  const UINTN Start = 1 + (Flags.IgnoreCase ? 1 : 0) + (Flags.ForceString ? 1 : 0);
  return EvaluateCondition(Script, Argv, Argc, Start, Flags);
}
