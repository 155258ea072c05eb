// What the command executor and the line expansion need from the script
// engine, reached through a link so that their tests can put a fake engine in
// its place. Start-up links the real one; with none linked no script is ever
// running and a script file cannot be run.
#pragma once

#include "platform/uefi/base.h"

struct EFI_SHELL_PARAMETERS_PROTOCOL;

struct SCRIPT_ENGINE_LINK {
  // TRUE while a script runs.
  BOOLEAN (*IsScriptRunning)();
  // The number of the running script's current line in its file, or 0 when
  // it has none.
  UINTN (*CurrentLineNumber)();
  // The running script's substitutions in order, from Index 0; FALSE past the last.
  BOOLEAN (*GetSubstitution)(UINTN Index, const CHAR16** Pattern, const CHAR16** Replacement);
  // Runs the script at Path; CommandLine is the whole line that named it.
  EFI_STATUS (*ExecuteScript)(const CHAR16* Path, const CHAR16* CommandLine, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters);
  // The code the last finished script gave to its own `exit /b`, 0 when it
  // ended otherwise; a link without it reports every script as 0.
  UINT64 (*LastScriptExitCode)();
};

// The link is not copied: it must outlive every later command line.
void SetScriptEngineLink(const SCRIPT_ENGINE_LINK* Link);
BOOLEAN IsScriptRunning();
UINTN CurrentScriptLineNumber();
// NULL when no engine is linked.
const SCRIPT_ENGINE_LINK* GetScriptEngineLink();
