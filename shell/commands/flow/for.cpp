/*
 * Runs the for line of a script once per pass. The first run goes through StartLoop, which checks
 * the line and builds a FOR_LOOP_STATE from a set or a range. The state is kept on the script
 * line, so a later run of that line finds it and goes on. NextPass sets the loop variable and
 * tells whether the body runs again; when it does not, EndLoop removes the state and moves the
 * script past the endfor.
 */
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/shell_parameters.h"
#include "shell/commands/flow/block_tag.h"
#include "shell/commands/flow/for_loop_state.h"
#include "shell/commands/flow/for_range.h"
#include "shell/commands/flow/for_set.h"
#include "shell/commands/flow/level1_commands.h"
#include "shell/commands/flow/level1_group.h"
#include "shell/commands/flow/running_script.h"
#include "shell/lib/formatter.h"
#include "shell/lib/library_state.h"
#include "shell/lib/name_compare.h"

namespace {

// The loop's words are read as typed.
constexpr COMMAND_SHAPE FOR_SHAPE = {.Name = u"for", .Options = nullptr, .MinArguments = 3};

// Takes the offending word first, then the script's line number.
constexpr HII_STRING STR_BAD_ARGUMENT_LINE = {4, "The argument '%B%s%N' is incorrect. Line: %d\r\n"};
constexpr HII_STRING STR_BAD_INDEX_VARIABLE = {5, "The script's Indexvar '%B%s%N' is incorrect\r\n"};
constexpr HII_STRING FOR_STRINGS[] = {STR_BAD_ARGUMENT_LINE, STR_BAD_INDEX_VARIABLE};

// The tests run from left to right, so an empty text or a bare "%" stops before any character past
// its terminator is read. "%a" passes; "%ab" and "%1" do not.
bool IsIndexVariable(const CHAR16* Text) {
  return Text[0] == u'%' && ((Text[1] >= u'a' && Text[1] <= u'z') || (Text[1] >= u'A' && Text[1] <= u'Z')) &&
         Text[2] == 0;
}

// Builds the state of a set loop. The words from Argv[3] on are joined into one text, such as '
// "a" "b"', which NextSetElement later takes apart. Step keeps the 0 of the zeroed block, and
// NextPass knows a set by it.
SHELL_STATUS CreateSetState(CHAR16* const* Argv, UINTN Argc, FOR_LOOP_STATE** State) {
  STRING_BUILDER Set;
  if (!AppendSetElements(Set, Argv + 3, Argc - 3)) return SHELL_OUT_OF_RESOURCES;
  *State = CreateForLoopState(Set.Text(), Argv[1]);
  // Once the state exists, RemoveVariable records whether the loop introduces the variable. One
  // that existed before the loop is kept when EndLoop finishes.
  if (*State == nullptr) return SHELL_OUT_OF_RESOURCES;
  (*State)->RemoveVariable = !HasScriptVariable(Argv[1]);
  return SHELL_SUCCESS;
}

// Builds the state of a range loop. The range arrives split into words, so they are joined again
// with single spaces: "(1", "5" and "2)" become "(1 5 2)", which gives start 1, end 5 and step 2.
SHELL_STATUS CreateRangeState(CHAR16* const* Argv, UINTN Argc, FOR_LOOP_STATE** State) {
  STRING_BUILDER Text;
  for (UINTN Index = 3; Index < Argc; ++Index) {
    // Only the last word may contain ")", so "(1 5) 2" is refused here while "(1 5 )" goes on to
    // the parser.
    if (Index + 1 < Argc && StrChr(Argv[Index], u')') != nullptr) return SHELL_INVALID_PARAMETER;
    if ((Index > 3 && !Text.TryAppendChar(u' ')) || !Text.TryAppend(Argv[Index])) return SHELL_OUT_OF_RESOURCES;
  }
  FOR_RANGE Range = {};
  CHAR16_VIEW Shown;
  if (EFI_ERROR(ParseForRange(Text.Text(), &Range, &Shown))) {
    // Shown may be cut short inside Text, where no terminator follows it, so it is copied before
    // %s prints it. For "(1 x)" the message names "(1 x".
    POOL_PTR<CHAR16> Named(Shown.Dup());
    if (!Named) return SHELL_OUT_OF_RESOURCES;
    PrintLevel1(STR_BAD_ARGUMENT_LINE, Named.Get(), ScriptCurrentLineNumber());
    return SHELL_INVALID_PARAMETER;
  }
  *State = CreateForLoopState(nullptr, Argv[1]);
  if (*State == nullptr) return SHELL_OUT_OF_RESOURCES;
  (*State)->Current = Range.Start;
  (*State)->End = Range.End;
  (*State)->Step = Range.Step;
  (*State)->RemoveVariable = !HasScriptVariable(Argv[1]);
  return SHELL_SUCCESS;
}

// Checks a new for line and creates its state; *State is non-null only on success. The endfor is
// looked for first, so a loop without an end is refused before any state is allocated.
SHELL_STATUS StartLoop(CHAR16* const* Argv, UINTN Argc, FOR_LOOP_STATE** State) {
  // Only checks that the endfor is there and leaves the script in place, since the body has to run
  // next. The search in EndLoop uses other flags because it does move.
  const BLOCK_TAG_SEARCH EndFor = {SCRIPT_TOWARDS_END, u"endfor", u"for", nullptr, false, true, false};
  if (!SeekBlockTag(EndFor)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"EndFor", u"For", ScriptCurrentLineNumber());
    return SHELL_DEVICE_ERROR;
  }
  if (!IsIndexVariable(Argv[1])) {
    PrintLevel1(STR_BAD_INDEX_VARIABLE, Argv[1]);
    return SHELL_INVALID_PARAMETER;
  }
  if (NamesEqual(Argv[2], u"in")) return CreateSetState(Argv, Argc, State);
  if (NamesEqual(Argv[2], u"run")) return CreateRangeState(Argv, Argc, State);
  PrintLevel1(STR_BAD_ARGUMENT_LINE, Argv[2], ScriptCurrentLineNumber());
  return SHELL_INVALID_PARAMETER;
}

// The loop is over: its state goes, and the line after its `endfor` runs next.
SHELL_STATUS EndLoop(FOR_LOOP_STATE* State) {
  // Taken off the line before it is freed, so a later run of this line starts a new loop and never
  // meets a dangling pointer.
  SetScriptLineState(nullptr);
  POOL_PTR<FOR_LOOP_STATE> Owner(State);
  const BLOCK_TAG_SEARCH EndFor = {SCRIPT_TOWARDS_END, u"endfor", u"for", nullptr, true, false, false};
  if (!SeekBlockTag(EndFor)) {
    PrintLevel1(STR_L1_NO_MATCHING, u"EndFor", u"For", ScriptCurrentLineNumber());
    return SHELL_DEVICE_ERROR;
  }
  // Owner frees the state only on return, so the flag and the name, which lies in the same block,
  // can still be read here.
  if (State->RemoveVariable) RemoveScriptVariable(State->VariableName);
  return SHELL_SUCCESS;
}

// One pass: TRUE while the loop goes on, with the variable set to this
// pass's element or value.
EFI_STATUS NextPass(FOR_LOOP_STATE* State, bool FirstIteration, bool* Continue) {
  *Continue = false;
  // Step 0 stands for a set, which is used up when SetPosition reaches the terminator. A range
  // with step 0 has a null SetPosition and so ends at once.
  if (State->Step == 0) {
    if (State->SetPosition == nullptr || *State->SetPosition == 0) return EFI_SUCCESS;
    POOL_PTR<CHAR16> Value(NextSetElement(&State->SetPosition));
    if (!Value) return EFI_OUT_OF_RESOURCES;
    *Continue = true;
    return SetScriptVariable(State->VariableName, Value.Get());
  }
  // The first pass uses Current as it stands and later ones step before use. A range from 1 to 5
  // by 2 gives 1, 3 and 5, then reaches 7 and stops.
  if (!FirstIteration) State->Current += State->Step;
  // The longest INT64 takes 20 characters with its sign, so the text and its terminator fit.
  CHAR16 Text[24];
  (void)FormatText(Text, sizeof(Text), u"%ld", static_cast<INT64>(State->Current));
  // The variable is set before the end test, so the run that ends the loop has already stored the
  // value past the end, such as 7 for 1 to 5 by 2. The test follows the sign of Step: upwards
  // Current must not exceed End, downwards it must not fall below it.
  const EFI_STATUS Status = SetScriptVariable(State->VariableName, Text);
  *Continue = (State->Step > 0 && State->Current <= State->End) || (State->Step < 0 && State->Current >= State->End);
  return Status;
}

SHELL_STATUS CommandFor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  // Comes before the arguments are read, so outside a script the command is refused whatever was
  // typed after it.
  if (!InRunningScript(u"for")) return SHELL_UNSUPPORTED;
  const COMMAND_START Start = StartCommand(LEVEL1_GROUP, FOR_SHAPE);
  if (Start.Ended()) return Start.Result();
  CHAR16* const* Argv = gEfiShellParametersProtocol->Argv;
  const UINTN Argc = gEfiShellParametersProtocol->Argc;
  // The state hangs on the current script line; without one it could not last from pass to pass.
  if (ScriptCurrentLine() == nullptr) return SHELL_UNSUPPORTED;
  auto* State = static_cast<FOR_LOOP_STATE*>(ScriptLineState());
  bool FirstIteration = false;
  // No data, or data without the signature, means that no loop is under way on this line.
  // StartLoop checks the words only in this case; later passes work from the name and the set or
  // range stored in the state.
  if (State == nullptr || State->Signature != FOR_LOOP_SIGNATURE) {
    State = nullptr;
    const SHELL_STATUS Status = StartLoop(Argv, Argc, &State);
    if (Status != SHELL_SUCCESS) return Status;
    // From here on the line keeps the state, and the next run of the line takes the other path.
    SetScriptLineState(State);
    (void)TakeScriptLineReset();
    FirstIteration = true;
  } else if (TakeScriptLineReset()) {
    // Reached again in order (a loop left by `goto`): a set starts over.
    State->SetPosition = State->SetText;
    FirstIteration = true;
  }
  bool Continue = false;
  const EFI_STATUS Status = NextPass(State, FirstIteration, &Continue);
  if (EFI_ERROR(Status)) {
    // The line must let go of the state before it is freed. Any failure of a pass is reported as
    // lack of memory, and the script is not moved to the endfor.
    SetScriptLineState(nullptr);
    FreePool(State);
    return SHELL_OUT_OF_RESOURCES;
  }
  // A loop may end on its very first run: "(5 1 1)" fails the test with 5, so EndLoop skips the
  // body without a pass.
  return Continue ? SHELL_SUCCESS : EndLoop(State);
}

// Note 4 describes the tests in NextPass and the return values those of CommandFor and StartLoop,
// so a change there has to be repeated here.
constexpr HELP_PAGE FOR_HELP = {17,
                                 ".TH for 0 \"starts a for loop\"\n"
                                 ".SH NAME\n"
                                 "Repeats the lines up to the matching ENDFOR for each element of a set.\n"
                                 ".SH SYNOPSIS\n"
                                 "FOR %indexvar IN set\n"
                                 "  command [arguments]\n"
                                 "  [command [arguments]]\n"
                                 "  ...\n"
                                 "ENDFOR\n"
                                 "\n"
                                 "FOR %indexvar RUN (start end [step])\n"
                                 "  command [arguments]\n"
                                 "  ...\n"
                                 "ENDFOR\n"
                                 ".SH OPTIONS\n"
                                 "  %indexvar - The loop variable: % followed by one letter, a to z or A to Z.\n"
                                 "  set       - Words, quoted texts and file names; a name with *, ?, [ or ]\n"
                                 "              stands for every file it matches.\n"
                                 "  start     - The first value: a number of at most six characters,\n"
                                 "              decimal, or hexadecimal after 0x, with a - before it when\n"
                                 "              negative.\n"
                                 "  end       - The last value, in the same form.\n"
                                 "  step      - The step, in the same form; 1 upwards or -1 downwards when\n"
                                 "              it is left out.\n"
                                 ".SH DESCRIPTION\n"
                                 "NOTES:\n"
                                 "  1. FOR is only valid inside a script.\n"
                                 "  2. Each pass replaces the loop variable in the lines of the body by the\n"
                                 "     current element or value.\n"
                                 "  3. A pattern that matches no file is used as it is, as one element.\n"
                                 "  4. A step of 0, or one that moves away from the end, runs no pass.\n"
                                 ".SH EXAMPLES\n"
                                 "  * To print every text file of the current directory:\n"
                                 "    for %a in *.txt\n"
                                 "      echo %a\n"
                                 "    endfor\n"
                                 "  * To count down from 10 to 1:\n"
                                 "    for %n run (10 1 -1)\n"
                                 "      echo %n\n"
                                 "    endfor\n"
                                 ".SH RETURNVALUES\n"
                                 "  SHELL_SUCCESS             The loop went on or ended normally.\n"
                                 "  SHELL_INVALID_PARAMETER   The loop variable, the form or the range is wrong.\n"
                                 "  SHELL_DEVICE_ERROR        No matching ENDFOR was found.\n"
                                 "  SHELL_UNSUPPORTED         FOR was used outside a script.\n"};

}  // namespace

// Unlike exit and goto, this command brings message strings of its own.
constinit const SHELL_COMMAND_DEFINITION FOR_COMMAND = {u"for", CommandFor, 1, FALSE, FOR_HELP, FOR_STRINGS};
