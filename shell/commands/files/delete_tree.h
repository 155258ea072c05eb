// Deleting a file, or a directory with everything below it.
#pragma once

#include "platform/uefi/protocols/shell.h"
#include "platform/uefi/protocols/shell_status.h"

// What DeleteTree needs of an entry. *Handle is open for reading and writing;
// deleting closes it, and then *Handle becomes nullptr, so that the list the
// entry came from does not close it a second time.
struct DELETE_ITEM {
  const CHAR16* FullName;
  const CHAR16* FileName;
  SHELL_FILE_HANDLE* Handle;
  const EFI_FILE_INFO* Info;
};

// Deletes Item; a directory that is not empty is first asked about (unless
// Quiet) and then emptied, depth first. Unless Quiet each deletion is shown.
// Stops at the first failure, and what was deleted before it stays deleted:
// SHELL_ACCESS_DENIED for a read-only entry or a failed delete, SHELL_ABORTED
// when the question is not answered yes, SHELL_DEVICE_ERROR when a directory
// cannot be read, or the status of a child that does not open.
SHELL_STATUS DeleteTree(const DELETE_ITEM& Item, BOOLEAN Quiet);

// DeleteTree of an entry of a file list opened for reading and writing.
SHELL_STATUS DeleteListEntry(EFI_SHELL_FILE_INFO* Entry, BOOLEAN Quiet);
