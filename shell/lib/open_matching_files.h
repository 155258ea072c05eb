// Opening every file a wildcard pattern matches, as commands take their
// file arguments.
#pragma once

#include "platform/uefi/protocols/shell.h"

// Opens every file Pattern (quotes allowed) matches with OpenMode into *List:
// a list head that OpenMatchingFiles creates when *List is nullptr, then one
// EFI_SHELL_FILE_INFO per file, without duplicates. When nothing matches,
// *List is freed and nullptr, and the result EFI_NOT_FOUND. The caller
// releases the list with CloseMatchingFiles.
EFI_STATUS OpenMatchingFiles(const CHAR16* Pattern, UINT64 OpenMode, EFI_SHELL_FILE_INFO** List);
EFI_STATUS CloseMatchingFiles(EFI_SHELL_FILE_INFO** List);
