// Finding the file a command word names: as given, in the current directory,
// then along the "path" variable, trying the default extensions in turn.
#pragma once

#include "platform/uefi/base.h"

// The extensions tried after the plain name, in order.
inline constexpr const CHAR16* DEFAULT_COMMAND_EXTENSIONS = u".NSH;.EFI";

// A new path (the caller frees it) of an existing file, not a directory, or NULL.
CHAR16* FindFile(const CHAR16* FileName);
// FindFile of the name, then of the name with each ";"-separated extension
// appended: the exact name beats ".NSH", which beats ".EFI".
CHAR16* FindFileWithExtensions(const CHAR16* FileName, const CHAR16* Extensions);
// TRUE when Path opens through the shell and is not a directory.
BOOLEAN IsExistingFile(const CHAR16* Path);
