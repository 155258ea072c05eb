// Running a script file: load it, push it, run its lines one after another
// through RunCommandLine, pop it.
#pragma once

#include "platform/uefi/base.h"

struct EFI_SHELL_PARAMETERS_PROTOCOL;

// Runs the script at Path; CommandLine is the whole line that named it, split
// with its quotes kept into the script's arguments. EFI_INVALID_PARAMETER when
// Path is no existing file, EFI_OUT_OF_RESOURCES (also for a script nested
// beyond the limit, which is reported), EFI_LOAD_ERROR for a file holding a
// NUL (reported), else EFI_SUCCESS: a failing line has been reported by the
// executor and stops the script.
EFI_STATUS ExecuteScript(const CHAR16* Path, const CHAR16* CommandLine, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters);

// The running script's substitutions in order, from Index 0; FALSE past the
// last one or when no script runs. A `for` line's own variable is left out
// of that line: its loop, left by `goto` or enclosing one of the same name,
// still has it defined when the line runs again.
BOOLEAN GetScriptSubstitution(UINTN Index, const CHAR16** Pattern, const CHAR16** Replacement);
// The result of the last finished script: the code it gave to its own
// `exit /b`, the status of the line that failed and stopped it, else 0.
UINT64 LastScriptExitCode();
