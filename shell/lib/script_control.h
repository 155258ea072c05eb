// What the flow-control commands may do to the running script, and nothing
// more: read its lines around the current one, move the current line, keep
// one state block on the current line, change the substitutions, and shift
// the arguments. Every call works on the innermost running script; with none
// running, the queries answer "nothing" and the changes do nothing.
#pragma once

#include "platform/uefi/base.h"

// A line of the running script, as the commands see it.
struct SHELL_SCRIPT_LINE;

enum SCRIPT_DIRECTION { SCRIPT_TOWARDS_END, SCRIPT_TOWARDS_START };

BOOLEAN IsScriptRunning();

// The line whose command runs, or nullptr when no script runs or it has run
// past its last line.
const SHELL_SCRIPT_LINE* ScriptCurrentLine();
// The line after Line in Direction, nullptr past the last one; for a nullptr
// Line, the first line in Direction.
const SHELL_SCRIPT_LINE* ScriptNextLine(const SHELL_SCRIPT_LINE* Line, SCRIPT_DIRECTION Direction);
// Line runs next; nullptr ends the script as if it had run past its last line.
void ScriptJumpTo(const SHELL_SCRIPT_LINE* Line);

const CHAR16* ScriptLineText(const SHELL_SCRIPT_LINE* Line);
// 1-based in the file, skipped lines counted; 0 for nullptr.
UINTN ScriptLineNumber(const SHELL_SCRIPT_LINE* Line);
// The current line's number, 0 when there is none.
UINTN ScriptCurrentLineNumber();

// The pool block a command keeps on the current line (a loop's state); the
// script frees it with the line. Setting replaces without freeing.
VOID* ScriptLineState();
void SetScriptLineState(VOID* State);
// Whether the runner has stepped onto the current line in order since the
// last call; the answer is given once.
BOOLEAN TakeScriptLineReset();

BOOLEAN HasScriptVariable(const CHAR16* Pattern);
// EFI_OUT_OF_RESOURCES keeps the old value.
EFI_STATUS SetScriptVariable(const CHAR16* Pattern, const CHAR16* Replacement);
void RemoveScriptVariable(const CHAR16* Pattern);

// %1 becomes %0 and so on; EFI_NOT_FOUND when there is no %1 to move down.
EFI_STATUS ShiftScriptArguments();
