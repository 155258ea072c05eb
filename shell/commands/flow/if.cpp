/*
 * Decides which branch of a script's `if` runs. CommandIf makes its checks in order (a running
 * script, enough arguments, a matching `endif`) and only then lets EvaluateCondition fold the
 * expressions between the connectives into one result. Apply hands that result to ApplyIfResult,
 * which moves the script when the condition is FALSE. The words come straight from the Argv of the
 * shell parameters protocol, so indexes here count the command name as 0.
 */
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/condition_expression.h"
#include "shell/commands/flow/if_result.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

// The words of the condition are read as typed: "/i" is one of them.
constexpr COMMAND_SHAPE IF_SHAPE = {.Name = u"if", .Options = nullptr, .MinArguments = 2};

// Numbers 9 and 10 fall between the shared messages 8 and 11 of level1_group.h. PrintLevel1 passes
// on only the number, so a number used twice in the package would leave two messages that cannot
// be told apart.
constexpr HII_STRING STR_THEN_FOLLOWED = {9, "%H%s%N: Then cannot be followed by anything\r\n"};
constexpr HII_STRING STR_SYNTAX_AFTER_ARGUMENT = {10, "%H%s%N: Syntax after '%H%s%N' is incorrect\r\n"};
constexpr HII_STRING IF_STRINGS[] = {STR_THEN_FOLLOWED, STR_SYNTAX_AFTER_ARGUMENT};

enum CONNECTIVE { CONNECTIVE_NONE, CONNECTIVE_AND, CONNECTIVE_OR, CONNECTIVE_THEN };

// A word that is none of the three is CONNECTIVE_NONE, which marks it as part of an expression.
CONNECTIVE ConnectiveOf(const CHAR16* Argument) {
  if (NamesEqual(Argument, u"and")) return CONNECTIVE_AND;
  if (NamesEqual(Argument, u"or")) return CONNECTIVE_OR;
  if (NamesEqual(Argument, u"then")) return CONNECTIVE_THEN;
  return CONNECTIVE_NONE;
}

// Whether a connective of Kind stands in Argv from Position on.
bool ConnectiveFollows(CHAR16* const* Argv, UINTN Argc, UINTN Position, CONNECTIVE Kind) {
  // After a connective that ends the line, Position equals Argc; the loop then does not run and
  // the answer is false.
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

SHELL_STATUS Apply(bool Result, const CHAR16* Argument) {
  // ApplyIfResult fails only for a FALSE result with no `else` or `endif` to go to. Argument
  // serves the message alone: it is the closing `then`, or the first word of the expression that
  // settled the result early.
  if (ApplyIfResult(Result)) return SHELL_SUCCESS;
  PrintLevel1(STR_SYNTAX_AFTER_ARGUMENT, u"if", Argument);
  return SHELL_INVALID_PARAMETER;
}

// The condition from Start, read left to right: ((a or b) and c) for
// "a or b and c". It stops early only where no later connective could change
// the result: a TRUE before an "or" with no "and" after it, a FALSE before an
// "and" with no "or" after it.
SHELL_STATUS EvaluateCondition(CHAR16* const* Argv, UINTN Argc, UINTN Start, CONDITION_FLAGS Flags) {
  bool Result = false;
  CONNECTIVE Previous = CONNECTIVE_NONE;
  UINTN Position = Start;
  while (Position < Argc) {
    // `then` is tested before an expression is gathered, because the end of the loop leaves
    // Position on it. It must be the last word, and Result is complete by now.
    if (ConnectiveOf(Argv[Position]) == CONNECTIVE_THEN) {
      if (Position + 1 != Argc) {
        PrintLevel1(STR_THEN_FOLLOWED, u"if");
        return SHELL_INVALID_PARAMETER;
      }
      return Apply(Result, Argv[Position]);
    }
    // An expression is the run of words up to the next connective. In `if a == b or c == d then`
    // the first round has Position 1 and End 4, the second Position 5 and End 8, and the third
    // finds `then` at 8.
    UINTN End = Position;
    while (End < Argc && ConnectiveOf(Argv[End]) == CONNECTIVE_NONE) ++End;
    // Words with no connective after them cannot be closed by a `then`, so they are not evaluated
    // and the missing `then` is reported below.
    if (End == Argc) break;
    bool Current = false;
    const EFI_STATUS Status = EvaluateExpression(Argv + Position, End - Position, Flags, &Current);
    // Lack of memory keeps its own status; any other error counts as a malformed condition.
    // Nothing is printed here in either case.
    if (Status == EFI_OUT_OF_RESOURCES) return SHELL_OUT_OF_RESOURCES;
    if (EFI_ERROR(Status)) return SHELL_INVALID_PARAMETER;
    // Previous is the connective in front of this expression, and Terminator below is the one
    // behind it. The first expression has none in front and sets Result directly.
    if (Previous == CONNECTIVE_AND) {
      Result = Result && Current;
    } else if (Previous == CONNECTIVE_OR) {
      Result = Result || Current;
    } else {
      Result = Current;
    }
    const CONNECTIVE Terminator = ConnectiveOf(Argv[End]);
    // With `a == a or b == c and d == e then`, the TRUE at `or` may not stop the walk, since the
    // later `and` still turns the whole into FALSE. Without that `and` part it stops at once, and
    // `b == c` is not evaluated.
    if ((Terminator == CONNECTIVE_OR && Result && !ConnectiveFollows(Argv, Argc, End + 1, CONNECTIVE_AND)) ||
        (Terminator == CONNECTIVE_AND && !Result && !ConnectiveFollows(Argv, Argc, End + 1, CONNECTIVE_OR))) {
      return Apply(Result, Argv[Position]);
    }
    Previous = Terminator;
    // `and` and `or` are stepped over, but `then` stays current so that the next round checks that
    // it ends the line and applies the result.
    Position = Terminator == CONNECTIVE_THEN ? End : End + 1;
  }
  PrintLevel1(STR_L1_NO_MATCHING, u"Then", u"If", ScriptCurrentLineNumber());
  return SHELL_INVALID_PARAMETER;
}

SHELL_STATUS CommandIf(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  if (!InRunningScript(u"if")) return SHELL_UNSUPPORTED;
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, IF_SHAPE);
  if (Start.Ended()) return Start.Result();
  CHAR16* const* Argv = gEfiShellParametersProtocol->Argv;
  const UINTN Argc = gEfiShellParametersProtocol->Argc;
  // The `endif` is sought before the condition is read, because ApplyIfResult does not look for
  // one when the result is TRUE. The current line must still be the `if` afterwards: ApplyIfResult
  // starts its own walk from there.
  const BLOCK_TAG_SEARCH EndIf = {SCRIPT_TOWARDS_END, u"endif", u"if", nullptr, false, true, false};
  if (!SeekBlockTag(EndIf)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"EndIf", u"If", ScriptCurrentLineNumber());
    return SHELL_DEVICE_ERROR;
  }
  const CONDITION_FLAGS Flags = {IsFlag(Argv, Argc, u"/i"), IsFlag(Argv, Argc, u"/s")};
  // The condition starts after the command name and the flags found: 1 without flags, 2 with one,
  // 3 for `if /i /s a == b then`.
  const UINTN First = 1 + (Flags.IgnoreCase ? 1 : 0) + (Flags.ForceString ? 1 : 0);
  return EvaluateCondition(Argv, Argc, First, Flags);
}

constexpr HELP_PAGE IF_HELP = {
    21,
    ".TH if 0 \"controls the execution of a block of a script\"\n"
    ".SH NAME\n"
    "Runs a block of script lines only when a condition holds.\n"
    ".SH SYNOPSIS\n"
    "IF [NOT] EXIST filename THEN\n"
    "  command [arguments]\n"
    "  ...\n"
    "[ELSE\n"
    "  command [arguments]\n"
    "  ...]\n"
    "ENDIF\n"
    "\n"
    "IF [/i] [NOT] string1 == string2 THEN\n"
    "  ...\n"
    "ENDIF\n"
    "\n"
    "if [/i][/s] ConditionalExpression THEN\n"
    "  ...\n"
    "ENDIF\n"
    ".SH OPTIONS\n"
    "  /i - Compares texts without regard to case.\n"
    "  /s - Compares as texts even when both sides are numbers.\n"
    ".SH DESCRIPTION\n"
    "NOTES:\n"
    "  1. IF is only valid inside a script, with a matching ENDIF.\n"
    "  2. A condition is one or more expressions joined by AND and OR, read from\n"
    "     left to right without precedence, and ended by THEN:\n"
    "       a == b or c == c and d == d   is   ((a == b) or (c == c)) and (d == d)\n"
    "     Evaluation stops early only where nothing after it can change the result.\n"
    "  3. An expression is NOT followed by an expression, a comparison\n"
    "     item1 operator item2, or one of the functions:\n"
    "       exist filename, exist(filename), exists(filename) - a file or directory matches\n"
    "       available(filename) - the file is found here or along the path\n"
    "       profile(name)       - the name is in the profiles variable\n"
    "       isint(text)         - the text is a number\n"
    "  4. Operators: == eq ne gt lt ge le compare as signed numbers or as texts;\n"
    "     ugt ult uge ule compare numbers unsigned.\n"
    "  5. Numbers are decimal, or hexadecimal after 0x, with an optional leading\n"
    "     minus sign. Two numbers compare as numbers unless /s is given.\n"
    "  6. An item may be efierror(n), pierror(n) or oemerror(n): the status n of\n"
    "     that class in the 32-bit form that lasterror holds, with the top four\n"
    "     bits 1000, 1010 or 1100: efierror(8) is 0x80000008.\n"
    ".SH EXAMPLES\n"
    "  * To run a line only when a file exists:\n"
    "    if exist fs0:\\data.txt then\n"
    "      type fs0:\\data.txt\n"
    "    endif\n"
    "  * To compare without regard to case:\n"
    "    if /i %1 == yes then\n"
    "      echo confirmed\n"
    "    else\n"
    "      echo declined\n"
    "    endif\n"
    ".SH RETURNVALUES\n"
    "  SHELL_SUCCESS             The condition was applied.\n"
    "  SHELL_INVALID_PARAMETER   The condition is malformed.\n"
    "  SHELL_DEVICE_ERROR        No matching ENDIF was found.\n"
    "  SHELL_UNSUPPORTED         IF was used outside a script.\n"};

}  // namespace

// IF_STRINGS adds the two messages only `if` prints; the shared ones come with the library through
// LEVEL1_STRINGS.
constinit const SHELL_COMMAND_DEFINITION IF_COMMAND = {u"if", CommandIf, 1, FALSE, IF_HELP, IF_STRINGS};
