// The shell path every open file handle was opened with, so that a directory
// handle can name itself (FindFilesInDir) and a root knows its mapping names.
#pragma once

#include "platform/uefi/protocols/shell.h"

// Records a copy of Path for Handle. EFI_OUT_OF_RESOURCES when memory ran out
// (nothing recorded).
EFI_STATUS AddHandlePath(SHELL_FILE_HANDLE Handle, const CHAR16* Path);
// Forgets Handle; nothing happens for a handle that was never recorded.
void RemoveHandlePath(SHELL_FILE_HANDLE Handle);
// The path recorded for Handle, or nullptr. Valid until the handle is removed.
const CHAR16* FindHandlePath(SHELL_FILE_HANDLE Handle);
// Forgets every handle (shell exit).
void FreeHandlePaths();
