// Lists of EFI_SHELL_FILE_INFO: a head entry that carries no file, then one
// entry per file. Every string, Info and open Handle belongs to the list.
#pragma once

#include "platform/uefi/protocols/shell.h"

// A new empty list head, or nullptr when memory ran out.
EFI_SHELL_FILE_INFO* CreateFileList();
// A new entry with copies of the names and of Info (Status success, no handle),
// or nullptr when memory ran out.
EFI_SHELL_FILE_INFO* CreateFileListEntry(const CHAR16* FullName, const CHAR16* FileName, const EFI_FILE_INFO* Info);
// Closes the entry's handle and frees it; the caller has unlinked it.
void FreeFileListEntry(EFI_SHELL_FILE_INFO* Entry);

// Closes every open handle, frees every entry and the head; *FileList becomes
// nullptr.
EFI_STATUS EFIAPI ShellFreeFileList(EFI_SHELL_FILE_INFO** FileList);
// Removes every later entry whose FullName equals an earlier one, ignoring case.
EFI_STATUS EFIAPI ShellRemoveDupInFileList(EFI_SHELL_FILE_INFO** FileList);
