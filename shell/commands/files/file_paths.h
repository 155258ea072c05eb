// Path texts as the file commands build them: joined, made absolute against
// the current directory, and compared element-wise.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/base.h"
#include "platform/uefi/protocols/shell.h"

// Left and Right with exactly one "\" between them (none added when either
// side is empty); nullptr when memory runs out.
POOL_PTR<CHAR16> JoinPath(const CHAR16* Left, const CHAR16* Right);

// Path as it is when it names a mapping ("fs0:x"); "\x" from the root of the
// current directory's volume; anything else below the current directory.
// EFI_NOT_FOUND when the current directory is needed and there is none.
EFI_STATUS MakeAbsolutePath(const CHAR16* Path, POOL_PTR<CHAR16>* Absolute);

// The number of characters up to and including the first ":", or 0.
UINTN MappingLength(const CHAR16* Path);

// TRUE when Path is Prefix itself or lies below it: Prefix matches the start of
// Path (ASCII case folded) and ends there at a "\" or at the end of Path.
BOOLEAN PathIsWithin(const CHAR16* Path, const CHAR16* Prefix);

// TRUE for ".", "..".
BOOLEAN IsDotEntry(const CHAR16* FileName);

// The number of entries after List (a list head; nullptr counts 0).
UINTN CountFileList(const EFI_SHELL_FILE_INFO* List);
