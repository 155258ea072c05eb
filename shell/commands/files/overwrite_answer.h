// The question before an existing destination is replaced, with the answer
// that holds for the rest of one cp or mv.
#pragma once

#include "shell/lib/prompt_response.h"

enum OVERWRITE_DECISION : UINT32 {
  OVERWRITE_REPLACE = 0,
  OVERWRITE_SKIP = 1,
  OVERWRITE_ABORT = 2,
};

// Uses the stored answer (All or Cancel) or asks Yes/No/All/Cancel; All and
// Cancel are stored in *Stored. An unanswered or broken-off question aborts.
// *Stored starts as SHELL_PROMPT_RESPONSE_NO_ANSWER.
OVERWRITE_DECISION DecideOverwrite(SHELL_PROMPT_RESPONSE* Stored);
