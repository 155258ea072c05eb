// One level of an ls listing, and the levels below it with -r.
#pragma once

#include "platform/uefi/protocols/shell_status.h"

struct LIST_OPTIONS {
  BOOLEAN Recursive;
  // EFI_FILE_* bits from -a; 0 without -a.
  UINT64 AttributeMask;
  // How many letters -a had (a repeated letter counts again).
  UINTN LetterCount;
  BOOLEAN StandardFormat;
};

// Lists the entries of DirectoryPath that match Pattern, then with Recursive
// the same below every subdirectory. ListAll says that the user named a
// directory rather than a pattern, so that finding nothing is no error.
// Each directory is read once through its own handle, a subdirectory opened
// from its parent's; no entry is opened to be listed. Returns SHELL_SUCCESS,
// SHELL_NOT_FOUND, SHELL_ABORTED (break key), SHELL_OUT_OF_RESOURCES (which
// ends the listing), or the status of the first directory that could not be
// read, which is reported with its name while the others are still listed.
SHELL_STATUS ListDirectory(const LIST_OPTIONS& Options, const CHAR16* DirectoryPath, const CHAR16* Pattern,
                           BOOLEAN ListAll);
