// The exit request that `exit` and a script's end raise and that the prompt
// loop and the script runner poll.
#pragma once

#include "platform/uefi/base.h"

// Toggles the request: a second call cancels the first one (and then the
// request is never script-only).
void RequestExit(BOOLEAN ScriptOnly, UINT64 ExitCode);
BOOLEAN IsExitRequested();
BOOLEAN IsScriptExitOnly();
UINT64 GetExitCode();
void ResetExitRequest();
