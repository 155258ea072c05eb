/*
 * Turns a stored answer, or else a fresh one from the user, into replace, skip or abort for one
 * existing destination. Yes and No are not stored, so they settle only the file at hand and the
 * next one asks again.
 */
#include "shell/commands/files/overwrite_answer.h"

#include "platform/runtime/pool.h"
#include "shell/commands/files/level2_group.h"

OVERWRITE_DECISION DecideOverwrite(SHELL_PROMPT_RESPONSE* Stored) {
  if (*Stored == SHELL_PROMPT_RESPONSE_ALL) return OVERWRITE_REPLACE;
  if (*Stored == SHELL_PROMPT_RESPONSE_CANCEL) return OVERWRITE_ABORT;
  VOID* Response = nullptr;
  const EFI_STATUS Status = PromptForResponseHii(SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL, STR_L2_OVERWRITE_PROMPT.Id,
                                                 gLevel2HiiHandle, &Response);
  // Takes ownership before any check, so the answer is freed on every way out, an error status
  // included.
  POOL_PTR<SHELL_PROMPT_RESPONSE> Answer(static_cast<SHELL_PROMPT_RESPONSE*>(Response));
  if (EFI_ERROR(Status) || !Answer) return OVERWRITE_ABORT;
  switch (*Answer) {
    case SHELL_PROMPT_RESPONSE_YES:
      return OVERWRITE_REPLACE;
    case SHELL_PROMPT_RESPONSE_NO:
      return OVERWRITE_SKIP;
    case SHELL_PROMPT_RESPONSE_ALL:
      *Stored = SHELL_PROMPT_RESPONSE_ALL;
      return OVERWRITE_REPLACE;
    case SHELL_PROMPT_RESPONSE_CANCEL:
      *Stored = SHELL_PROMPT_RESPONSE_CANCEL;
      return OVERWRITE_ABORT;
    default:
      return OVERWRITE_ABORT;
  }
}
