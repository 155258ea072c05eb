// What the command executor needs from redirection and pipes, reached through
// a link so that the executor's tests can put fakes in their place. Start-up
// links the real ones; with none linked a line with a pipe is refused and no
// redirection operator is acted on.
#pragma once

#include "shell/core/standard_handles.h"

struct REDIRECTION_LINK {
  // Runs an expanded line that holds a pipe (every stage through
  // RunExpandedCommandLine, so that no stage is expanded twice).
  EFI_STATUS (*RunPipe)(const CHAR16* Line, UINT64* CommandStatus);
  // Applies the redirections of Line and removes them from it, in place. On
  // failure nothing stays redirected.
  EFI_STATUS (*ApplyRedirections)
  (CHAR16* Line, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved);
  // Closes what ApplyRedirections opened; the executor then puts the saved
  // handles back.
  void (*CloseRedirections)(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved);
};

// The link is not copied: it must outlive every later command line.
void SetRedirectionLink(const REDIRECTION_LINK* Link);
// NULL when none is linked.
const REDIRECTION_LINK* GetRedirectionLink();
