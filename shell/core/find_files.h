// Listing directories and searching wildcard patterns into lists of
// EFI_SHELL_FILE_INFO (see shell_file_list.h).
#pragma once

#include "platform/uefi/protocols/shell.h"

// Every entry of the directory, "." and ".." included, with FullName the
// directory's shell path and the entry name (cleaned). *FileList is created
// when it is nullptr, else the entries are appended to it.
EFI_STATUS EFIAPI ShellFindFilesInDir(SHELL_FILE_HANDLE FileDirHandle, EFI_SHELL_FILE_INFO** FileList);
// The files that Pattern ("FS0:\efi\*\*.efi") matches, each element compared
// with the collation's MetaiMatch ("*", "?", "[a-z]", ignoring case). A new list
// in *FileList; EFI_NOT_FOUND when nothing matches.
EFI_STATUS EFIAPI ShellFindFiles(const CHAR16* FilePattern, EFI_SHELL_FILE_INFO** FileList);
// FindFiles of Path made absolute with the current directory, appended to the
// existing list *FileList, each new entry opened with OpenMode (Status and
// Handle). EFI_NOT_FOUND unless at least one entry was opened.
EFI_STATUS EFIAPI ShellOpenFileList(CHAR16* Path, UINT64 OpenMode, EFI_SHELL_FILE_INFO** FileList);
