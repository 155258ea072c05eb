// Redirection of a command's standard streams to files, variables and the NUL
// device, and the link through which the command executor reaches it and the
// pipes.
#pragma once

#include "shell/core/standard_handles.h"

// Sets the parameters protocol's handles for the running pipe stage, then
// applies the redirections of Line and cuts them (and everything after the
// first one) from it. Files and variables replace the parameters protocol's
// StdIn, StdOut and StdErr, and adapters over them replace the system table's
// ConIn, ConOut and StdErr. Refused with EFI_INVALID_PARAMETER, besides the
// syntax errors of ParseRedirections: a non-volatile or shell-owned target
// variable, input or output that the pipe stage already supplies, an append
// in the other encoding than the file's, an input variable that is missing or
// empty. On failure nothing stays redirected.
EFI_STATUS ApplyRedirections(CHAR16* Line, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved);
// Closes every handle ApplyRedirections opened (not the pipe stage's) and
// frees its adapters, and puts the saved handles back. The result is the
// first failure of a write to a redirected output, or of closing a
// redirected handle: what the command wrote is then not all there.
EFI_STATUS CloseRedirections(EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, const STANDARD_HANDLES* Saved);
