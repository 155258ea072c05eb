/*
 * Gives commands a narrow view of the innermost running script, looked up afresh on each call. The
 * lines form a circular list whose head, Script->Lines, is no line itself: as a position it means
 * past the end, and callers see it as nullptr. Commands walk with ScriptNextLine and move with
 * ScriptJumpTo, while state and the reset flag belong to the line that is current at the time of
 * the call.
 */
#include "shell/lib/script_control.h"

#include "platform/runtime/pool.h"
#include "shell/lib/script_file.h"
#include "shell/lib/script_stack.h"
#include "shell/lib/script_substitution.h"

namespace {

LIST_ENTRY* Neighbour(LIST_ENTRY* Link, SCRIPT_DIRECTION Direction) {
  return Direction == SCRIPT_TOWARDS_END ? Link->ForwardLink : Link->BackLink;
}

SHELL_SCRIPT_LINE* CurrentLine() { return CurrentScriptLine(GetCurrentScript()); }

}  // namespace

BOOLEAN IsScriptRunning() { return GetCurrentScript() != nullptr; }

const SHELL_SCRIPT_LINE* ScriptCurrentLine() { return CurrentLine(); }

const SHELL_SCRIPT_LINE* ScriptNextLine(const SHELL_SCRIPT_LINE* Line, SCRIPT_DIRECTION Direction) {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  if (Script == nullptr) return nullptr;
  // Starting from the head makes its neighbour the first or the last line. With lines A, B, C and
  // no Line, SCRIPT_TOWARDS_START gives C; an empty list leads back to the head and gives nullptr.
  LIST_ENTRY* From = Line != nullptr ? const_cast<LIST_ENTRY*>(&Line->Link) : &Script->Lines;
  LIST_ENTRY* Next = Neighbour(From, Direction);
  return Next == &Script->Lines ? nullptr : ScriptLineOf(Next);
}

void ScriptJumpTo(const SHELL_SCRIPT_LINE* Line) {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  if (Script == nullptr) return;
  // Stores the list head for nullptr, the position past the last line.
  Script->CurrentLine = Line != nullptr ? const_cast<LIST_ENTRY*>(&Line->Link) : &Script->Lines;
}

// An empty string stands in for a missing line, so callers can read the result without a check.
const CHAR16* ScriptLineText(const SHELL_SCRIPT_LINE* Line) { return Line != nullptr ? Line->CommandLine : u""; }

UINTN ScriptLineNumber(const SHELL_SCRIPT_LINE* Line) { return Line != nullptr ? Line->LineNumber : 0; }

UINTN ScriptCurrentLineNumber() { return ScriptLineNumber(CurrentLine()); }

VOID* ScriptLineState() {
  const SHELL_SCRIPT_LINE* Line = CurrentLine();
  return Line != nullptr ? Line->Data : nullptr;
}

void SetScriptLineState(VOID* State) {
  // With no current line State is not stored, and so stays with the caller.
  if (SHELL_SCRIPT_LINE* Line = CurrentLine()) Line->Data = State;
}

BOOLEAN TakeScriptLineReset() {
  SHELL_SCRIPT_LINE* Line = CurrentLine();
  if (Line == nullptr || !Line->Reset) return FALSE;
  // Cleared as it is read, so a second call on the same line answers FALSE.
  Line->Reset = FALSE;
  return TRUE;
}

BOOLEAN HasScriptVariable(const CHAR16* Pattern) {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  return Script != nullptr && FindScriptSubstitution(Script, Pattern) != nullptr;
}

EFI_STATUS SetScriptVariable(const CHAR16* Pattern, const CHAR16* Replacement) {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  return Script != nullptr ? SetScriptSubstitution(Script, Pattern, Replacement) : EFI_NOT_FOUND;
}

void RemoveScriptVariable(const CHAR16* Pattern) {
  if (SHELL_SCRIPT_FILE* Script = GetCurrentScript()) RemoveScriptSubstitution(Script, Pattern);
}

EFI_STATUS ShiftScriptArguments() {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  // Needs two entries, as the second one moves into the place of the first.
  if (Script == nullptr || Script->Argc < 2) return EFI_NOT_FOUND;
  // Every argument is kept, so the count shrinks and no entry is left empty.
  FreePool(Script->Argv[0]);
  // Moves the pointers, not the strings: {a, b, c} becomes {b, c, c}, then the last slot is
  // cleared and Argc is 2, so no string is owned by two slots.
  for (UINTN Index = 0; Index + 1 < Script->Argc; ++Index) Script->Argv[Index] = Script->Argv[Index + 1];
  Script->Argv[--Script->Argc] = nullptr;
  return EFI_SUCCESS;
}
