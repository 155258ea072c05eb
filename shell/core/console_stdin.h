// The console's standard input as a file handle: Read is the line editor.
#pragma once

#include "shell/core/file_handle.h"

// The one fixed handle; Read edits one line (see EditLine), Write is
// EFI_UNSUPPORTED, Close does nothing.
EFI_FILE_PROTOCOL* ConsoleStdIn();
