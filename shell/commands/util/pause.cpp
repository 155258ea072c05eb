#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/level3_arguments.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_messages.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/print.h"
#include "shell/lib/prompt_response.h"

SHELL_STATUS CommandPause(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  constexpr ARG_SPEC PAUSE_OPTIONS[] = {{u"-q", ARG_FLAG}, {nullptr, ARG_FLAG}};
  ARG_PACKAGE* Package = nullptr;
  SHELL_STATUS Result = SHELL_SUCCESS;
  if (!StartLevel3Command(u"pause", PAUSE_OPTIONS, &Package, &Result)) return Result;
  SCOPE_EXIT FreePackage([Package] { FreeArgumentPackage(Package); });

  if (!gEfiShellProtocol->BatchIsActive()) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_SCRIPT_ONLY, u"pause");
    return SHELL_UNSUPPORTED;
  }
  if (GetPositionalCount(Package) > 1) {
    (void)PrintMessageAt(-1, -1, nullptr, gLevel3HiiHandle, STR_L3_TOO_MANY, u"pause");
    return SHELL_INVALID_PARAMETER;
  }
  VOID* Response = nullptr;
  const EFI_STATUS Status =
      GetFlag(Package, u"-q")
          ? PromptForResponse(SHELL_PROMPT_REQUEST_QUIT_CONTINUE, nullptr, &Response)
          : PromptForResponseHii(SHELL_PROMPT_REQUEST_QUIT_CONTINUE, STR_L3_PAUSE_PROMPT, gLevel3HiiHandle, &Response);
  POOL_PTR<SHELL_PROMPT_RESPONSE> Answer(static_cast<SHELL_PROMPT_RESPONSE*>(Response));
  if (!EFI_ERROR(Status) && Answer.Get() != nullptr && *Answer.Get() != SHELL_PROMPT_RESPONSE_QUIT) {
    return SHELL_SUCCESS;
  }
  // Quitting ends the script, not the shell.
  RequestExit(TRUE, 0);
  return SHELL_ABORTED;
}
