/*
 * Stops a running script until a key is pressed, then either lets it go on or ends it.
 * StartCommand applies PAUSE_SHAPE, which includes the script check, and may end the command
 * before any prompt appears. After that CommandPause asks for a key, and only a clear answer other
 * than quit counts as permission to continue.
 */
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"
#include "shell/commands/util/level3_commands.h"
#include "shell/commands/util/level3_group.h"
#include "shell/lib/exit_request.h"
#include "shell/lib/library_state.h"
#include "shell/lib/prompt_response.h"

namespace {

// The entry with a null name ends the list.
constexpr ARG_SPEC PAUSE_OPTIONS[] = {{u"-q", ARG_FLAG}, {nullptr, ARG_FLAG}};

// Outside a script there is nothing to pause, whatever the arguments.
SHELL_STATUS CheckInScript(const ARG_PACKAGE_PTR&) {
  if (gEfiShellProtocol->BatchIsActive()) return SHELL_SUCCESS;
  PrintLevel3(STR_L3_SCRIPT_ONLY, u"pause");
  return SHELL_UNSUPPORTED;
}

// CheckFirst puts the script check ahead of the argument checks, so a surplus argument outside a
// script still gets the script-only message.
constexpr COMMAND_SHAPE PAUSE_SHAPE = {
    .Name = u"pause", .Options = PAUSE_OPTIONS, .MaxArguments = 0, .CheckFirst = CheckInScript};

// Looked up by number in the level-3 package, so 23 must not clash with the numbers in
// level3_group.h.
constexpr HII_STRING STR_PAUSE_PROMPT = {23, "Enter 'q' to quit, any other key to continue:\r\n"};
constexpr HII_STRING PAUSE_STRINGS[] = {STR_PAUSE_PROMPT};

SHELL_STATUS CommandPause(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const COMMAND_START Start = StartCommand(LEVEL3_GROUP, PAUSE_SHAPE);
  if (Start.Ended()) return Start.Result();

  VOID* Response = nullptr;
  // Both calls ask the same quit-or-continue question; with -q the prompt text is null.
  const EFI_STATUS Status =
      Start.Arguments().Flag(u"-q")
          ? PromptForResponse(SHELL_PROMPT_REQUEST_QUIT_CONTINUE, nullptr, &Response)
          : PromptForResponseHii(SHELL_PROMPT_REQUEST_QUIT_CONTINUE, STR_PAUSE_PROMPT.Id, gLevel3HiiHandle, &Response);
  // Owns the pool memory of the answer and frees it on both returns.
  POOL_PTR<SHELL_PROMPT_RESPONSE> Answer(static_cast<SHELL_PROMPT_RESPONSE*>(Response));
  // A failed prompt or a missing answer is treated like quit. The null test must come before the
  // answer is read.
  if (!EFI_ERROR(Status) && Answer.Get() != nullptr && *Answer.Get() != SHELL_PROMPT_RESPONSE_QUIT) {
    return SHELL_SUCCESS;
  }
  // Quitting ends the script, not the shell.
  RequestExit(TRUE, 0);
  return SHELL_ABORTED;
}

// The return values listed here mirror CommandPause and CheckInScript; change them together.
constexpr HELP_PAGE PAUSE_HELP = {37,
                                   ".TH pause 0 \"pauses scripts\"\r\n"
                                   ".SH NAME\r\n"
                                   "Waits for a key inside a script.\r\n"
                                   ".SH SYNOPSIS\r\n"
                                   "pause [-q]\r\n"
                                   ".SH OPTIONS\r\n"
                                   "  -q  - Waits without printing the prompt.\r\n"
                                   ".SH DESCRIPTION\r\n"
                                   "pause stops a script until a key is pressed. The key q ends the script;\r\n"
                                   "any other key lets it go on. pause works only inside scripts.\r\n"
                                   ".SH EXAMPLES\r\n"
                                   "  echo Insert the disk, then press a key\r\n"
                                   "  pause\r\n"
                                   ".SH RETURNVALUES\r\n"
                                   "  SHELL_SUCCESS            A key other than q was pressed.\r\n"
                                   "  SHELL_ABORTED            q was pressed: the script ends.\r\n"
                                   "  SHELL_UNSUPPORTED        pause was used outside of a script.\r\n"};

}  // namespace

constinit const SHELL_COMMAND_DEFINITION PAUSE_COMMAND = {u"pause", CommandPause, 3, TRUE, PAUSE_HELP, PAUSE_STRINGS};
