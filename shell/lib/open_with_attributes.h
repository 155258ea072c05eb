// Opening and creating files the way commands want it: missing parent
// directories made on the way and the new file's attributes set.
#pragma once

#include "platform/uefi/protocols/shell.h"

// Opens Name with OpenMode. With EFI_FILE_MODE_CREATE: a Name with the
// EFI_FILE_DIRECTORY attribute is created as a directory; otherwise its parent
// directory is made first (failures there are left to the open), and after the
// open the file's attributes become Attributes. The NUL device takes no
// attributes, and neither does a handle that has no file information. A failed
// attribute update closes the file and is the result.
EFI_STATUS OpenFileWithAttributes(const CHAR16* Name, SHELL_FILE_HANDLE* Handle, UINT64 OpenMode, UINT64 Attributes);
// Creates (or opens an existing) directory.
EFI_STATUS CreateDirectoryByName(const CHAR16* Name, SHELL_FILE_HANDLE* Handle);
