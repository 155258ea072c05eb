/*
 * Handles exit with an argument package that it frees itself: ParseFlowArguments fills the
 * package, the optional first argument becomes the code, and RequestExit receives the scope and
 * the code.
 */
#include "platform/runtime/pool.h"
#include "shell/commands/flow/flow_arguments.h"
#include "shell/commands/flow/flow_commands.h"
#include "shell/commands/flow/flow_strings.h"
#include "shell/core/script_stack.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/number_text.h"

namespace {

constexpr ARG_SPEC EXIT_OPTIONS[] = {{u"/b", ARG_FLAG}, {nullptr, ARG_FLAG}};

}  // namespace

SHELL_STATUS RunExit(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ARG_PACKAGE* Package = nullptr;
  const SHELL_STATUS Parsed = ParseFlowArguments(u"exit", EXIT_OPTIONS, &Package);
  if (Parsed != SHELL_SUCCESS) return Parsed;
  // Covers both returns below, and runs only after GetFlag has read the package.
  SCOPE_EXIT FreePackage([&] { FreeArgumentPackage(Package); });
  UINT64 Code = 0;
  if (const CHAR16* Text = GetPositional(Package, 1)) {
    // A code that does not convert returns before RequestExit, so nothing ends.
    if (EFI_ERROR(TextToUint64(Text, &Code, FALSE, FALSE))) {
      PrintFlowMessage(STR_FLOW_INVALID_ARGUMENT, u"exit", Text);
      return SHELL_INVALID_PARAMETER;
    }
  }
  // At the prompt /b has no script to end, so the shell itself ends.
  RequestExit(GetCurrentScript() != nullptr && GetFlag(Package, u"/b"), Code);
  return SHELL_SUCCESS;
}
