// Copying files and directory trees for cp, and for mv between volumes.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_status.h"
#include "shell/lib/prompt_response.h"

// What holds for one whole cp or mv, into every copied directory.
struct COPY_SESSION {
  // No progress lines and no overwrite question: existing targets are replaced.
  BOOLEAN Silent;
  BOOLEAN Recursive;
  const CHAR16* CommandName;
  // All or Cancel once given; SHELL_PROMPT_RESPONSE_NO_ANSWER until then.
  SHELL_PROMPT_RESPONSE StoredAnswer;
  // The break key was seen (each press is reported to one poll only).
  BOOLEAN BreakSeen;
};

// Copies every entry of List (a list head) to Destination: into it when it is
// a directory, onto it when List holds one entry. Outermost is TRUE for the
// command's own call, which ends a successful copy with "- [ok]".
SHELL_STATUS CopyFileList(EFI_SHELL_FILE_INFO* List, const CHAR16* Destination, COPY_SESSION* Session,
                          BOOLEAN Outermost);

// Copies one file, or with its contents one directory, from Source to Target
// (full names). An existing target is replaced only once its replacement is
// complete: a copy that fails (no space, a read or write error) leaves it as
// it was and deletes what it wrote.
SHELL_STATUS CopyOneItem(COPY_SESSION* Session, const CHAR16* Source, const CHAR16* Target);
