/*
 * Reports use outside a script itself, so a caller only returns its status.
 */
#include "shell/commands/flow/running_script.h"

#include "shell/commands/flow/level1_group.h"
#include "shell/lib/script_control.h"

BOOLEAN InRunningScript(const CHAR16* Command) {
  if (IsScriptRunning()) return TRUE;
  PrintLevel1(STR_L1_OUTSIDE_SCRIPT, Command);
  return FALSE;
}
