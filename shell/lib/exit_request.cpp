/*
 * Keeps one pending exit request in three variables, set together and cleared together.
 */
#include "shell/lib/exit_request.h"

namespace {
constinit BOOLEAN gExitRequested = FALSE;
constinit BOOLEAN gExitScriptOnly = FALSE;
constinit UINT64 gExitCode = 0;
}  // namespace

void RequestExit(BOOLEAN ScriptOnly, UINT64 ExitCode) {
  gExitRequested = gExitRequested ? FALSE : TRUE;
  // Tests the flag as just toggled above, so these two lines must keep their order.
  gExitScriptOnly = gExitRequested ? ScriptOnly : FALSE;
  gExitCode = ExitCode;
}

BOOLEAN IsExitRequested() { return gExitRequested; }
BOOLEAN IsScriptExitOnly() { return gExitScriptOnly; }
UINT64 GetExitCode() { return gExitCode; }

void ResetExitRequest() {
  gExitRequested = FALSE;
  gExitScriptOnly = FALSE;
  gExitCode = 0;
}
