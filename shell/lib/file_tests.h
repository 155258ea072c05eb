// Whether a name or handle is a file, a directory, or matches anything.
#pragma once

#include "platform/uefi/protocols/shell.h"

// EFI_SUCCESS for a directory, EFI_NOT_FOUND for a file, EFI_INVALID_PARAMETER
// for a nullptr handle or one whose information could not be read (it has
// none, or there was no memory for it): a caller that goes by "not a
// directory" must not take that for a file.
EFI_STATUS IsDirectoryHandle(SHELL_FILE_HANDLE Handle);
// EFI_SUCCESS for a directory or a mapping's root ("FS0:", "FS0:\") even when
// the root cannot be opened; EFI_NOT_FOUND for a file; else the open failure
// ("FS0:x" that does not exist is no directory) or the check's.
EFI_STATUS IsDirectoryPath(const CHAR16* Name);
// EFI_SUCCESS for a file, EFI_NOT_FOUND for a directory, else the open failure
// or the check's.
EFI_STATUS IsFilePath(const CHAR16* Name);
// EFI_SUCCESS when at least one file matches Name (a path or a pattern).
EFI_STATUS PathExists(const CHAR16* Name);
