// A running script: its arguments, its lines as loaded, where it stands, and
// the substitutions that loops add. The core's script engine builds and runs
// it; the flow-control commands steer it through script_control.h only.
#pragma once

#include "platform/runtime/list.h"
#include "platform/uefi/base.h"

struct SHELL_SCRIPT_LINE {
  LIST_ENTRY Link;
  UINTN LineNumber;     // 1-based, comments and blank lines counted
  CHAR16* CommandLine;  // owned, as read without the line end
  // Owned by the flow-control command that set it, one pool block that
  // PopScript frees when the script ends with it still set.
  VOID* Data;
  // TRUE each time the runner steps onto the line in order; a jump leaves it.
  BOOLEAN Reset;
};

struct SCRIPT_SUBSTITUTION {
  LIST_ENTRY Link;
  CHAR16* Replacement;  // owned
  CHAR16* Pattern;      // owned, compared case-sensitively
};

struct SHELL_SCRIPT_FILE {
  CHAR16* ScriptName;  // owned
  // Argc owned entries: the script name, then every argument of its command
  // line. All of them are kept, so that `shift` brings the tenth into %9.
  CHAR16** Argv;
  UINTN Argc;
  LIST_ENTRY Lines;
  // A line's Link, or &Lines once the script has run past its last line.
  LIST_ENTRY* CurrentLine;
  LIST_ENTRY Substitutions;
};

inline SHELL_SCRIPT_LINE* ScriptLineOf(LIST_ENTRY* Link) { return BASE_CR(Link, SHELL_SCRIPT_LINE, Link); }

// The current line, or nullptr when the script has none.
SHELL_SCRIPT_LINE* CurrentScriptLine(SHELL_SCRIPT_FILE* Script);

// Frees the name, the arguments, every line with its Data, and the substitutions.
void FreeScriptFile(SHELL_SCRIPT_FILE* Script);
