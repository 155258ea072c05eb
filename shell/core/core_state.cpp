/*
 * Holds the shell's one state record; ResetShellCoreState must run before any list is used, since
 * a zeroed list head is not yet an empty list.
 */
#include "shell/core/core_state.h"

#include "platform/runtime/pool.h"

constinit SHELL_CORE_STATE gShellCore = {};

void ResetShellCoreState() {
  ZeroMem(&gShellCore, sizeof(gShellCore));
  gShellCore.InsertMode = TRUE;
  gShellCore.HistoryScreens = 3;
  gShellCore.StartOptions.StartupDelay = DEFAULT_STARTUP_DELAY;
  InitializeListHead(&gShellCore.BuffersToFree);
  InitializeListHead(&gShellCore.CommandHistory);
  InitializeListHead(&gShellCore.ReplacedShellProtocols);
  InitializeListHead(&gShellCore.PipeStack);
}
