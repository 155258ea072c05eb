#include "shell/commands/flow/running_script.h"

#include "shell/commands/flow/flow_strings.h"

SHELL_SCRIPT_FILE* RunningScriptOf(const CHAR16* Command) {
  SHELL_SCRIPT_FILE* Script = GetCurrentScript();
  if (Script == nullptr) PrintFlowMessage(STR_FLOW_OUTSIDE_SCRIPT, Command);
  return Script;
}
