// Asking the user at the console: yes/no questions, free text, "press a key".
#pragma once

#include "platform/uefi/base.h"

enum SHELL_PROMPT_REQUEST_TYPE : UINT32 {
  SHELL_PROMPT_REQUEST_YES_NO = 0,             // "y" Yes, "n" No
  SHELL_PROMPT_REQUEST_YES_NO_CANCEL = 1,      // and "c" Cancel
  SHELL_PROMPT_REQUEST_FREE_FORM = 2,          // a line of text, ended by Enter
  SHELL_PROMPT_REQUEST_QUIT_CONTINUE = 3,      // "q" Quit, any other key Continue
  SHELL_PROMPT_REQUEST_YES_NO_ALL_CANCEL = 4,  // "y", "n", "a" All, "c"
  SHELL_PROMPT_REQUEST_ENTER_TO_CONTINUE = 5,  // and every higher value
};

// Stored in a 4-byte response buffer.
enum SHELL_PROMPT_RESPONSE : UINT32 {
  SHELL_PROMPT_RESPONSE_YES = 0,
  SHELL_PROMPT_RESPONSE_NO = 1,
  SHELL_PROMPT_RESPONSE_CANCEL = 2,
  SHELL_PROMPT_RESPONSE_QUIT = 3,
  SHELL_PROMPT_RESPONSE_CONTINUE = 4,
  SHELL_PROMPT_RESPONSE_ALL = 5,
  SHELL_PROMPT_RESPONSE_NO_ANSWER = 6,
};
static_assert(sizeof(SHELL_PROMPT_RESPONSE) == 4);

// Prints Prompt (when not nullptr, with mark-up) and reads keys until the
// request is answered. *Response receives a pool buffer that the caller frees:
// a SHELL_PROMPT_RESPONSE, which stays SHELL_PROMPT_RESPONSE_NO_ANSWER when the
// prompt ends unanswered; for free form the typed string, only on success.
// With Response nullptr the answer is dropped. EFI_ABORTED when the user
// breaks (Ctrl-C) while a key is awaited; a failing key read ends the prompt
// with its status.
EFI_STATUS PromptForResponse(SHELL_PROMPT_REQUEST_TYPE Type, const CHAR16* Prompt, VOID** Response);
// The same with the prompt taken from an HII package.
EFI_STATUS PromptForResponseHii(SHELL_PROMPT_REQUEST_TYPE Type, EFI_STRING_ID StringId, EFI_HII_HANDLE HiiHandle,
                                VOID** Response);
