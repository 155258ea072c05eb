// Renaming open files, and putting one file in the place of another so that
// the old one survives every failure before the new one stands in its place.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"

// Gives the open file the name NewName: a bare name renames it within its
// directory, "\dir\name" moves it on its volume.
EFI_STATUS RenameOpenFile(SHELL_FILE_HANDLE Handle, const CHAR16* NewName);

// A name beside Path (same directory) that no file has yet.
EFI_STATUS UnusedNameBeside(const CHAR16* Path, POOL_PTR<CHAR16>* Unused);

// The text after the last "\" (or ":") of Path.
const CHAR16* LastPathElement(const CHAR16* Path);

// Gives the open file Replacement the place of the existing file TargetPath,
// renaming it to NewName (as RenameOpenFile takes it). The old file is first
// renamed aside and deleted only once Replacement holds its name; when the
// second rename fails the old file gets its name back. A file system that
// cannot rename fails the first step, and then nothing has changed.
EFI_STATUS ReplaceByRename(SHELL_FILE_HANDLE Replacement, const CHAR16* TargetPath, const CHAR16* NewName);
