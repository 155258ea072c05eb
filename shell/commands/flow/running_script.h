// The script a flow-control command acts on.
#pragma once

#include "shell/core/script_stack.h"

// The script now running; nullptr, after telling the user that Command makes
// sense only inside a script, when the command was typed at the prompt. The
// caller then ends with SHELL_UNSUPPORTED.
SHELL_SCRIPT_FILE* RunningScriptOf(const CHAR16* Command);
