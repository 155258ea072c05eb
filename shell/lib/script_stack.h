// The scripts that run, newest first: a script that runs another pushes it.
#pragma once

#include "shell/lib/script_file.h"

// The innermost running script, or nullptr when none runs.
SHELL_SCRIPT_FILE* GetCurrentScript();
// Takes ownership; EFI_OUT_OF_RESOURCES leaves the script with the caller.
EFI_STATUS PushScript(SHELL_SCRIPT_FILE* Script);
// Removes the newest script and frees it completely.
void PopScript();
