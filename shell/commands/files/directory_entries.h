// A directory's entries read through its own open handle into a file list:
// names and information, no handle per entry. A listing learns nothing more
// by opening its entries, and holding one open file per entry makes a large
// directory cost the firmware a file each; a subdirectory is opened from its
// parent's handle, not by a path resolved again from the root.
#pragma once

#include "platform/uefi/protocols/shell.h"

// Appends every entry of Directory, from its first, to *List (a new list head
// when *List is nullptr); an entry's FullName is DirectoryPath, "\" and its
// name, cleaned. The list is freed with CloseMatchingFiles; what was appended
// before a failure stays in it. EFI_OUT_OF_RESOURCES, or the read's error.
EFI_STATUS ReadDirectoryEntries(SHELL_FILE_HANDLE Directory, const CHAR16* DirectoryPath, EFI_SHELL_FILE_INFO** List);

// Opens the entry Name of the open directory Parent for reading; the caller
// closes it with the shell protocol's CloseFile.
EFI_STATUS OpenDirectoryEntry(SHELL_FILE_HANDLE Parent, const CHAR16* Name, SHELL_FILE_HANDLE* Entry);
