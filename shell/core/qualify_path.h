// Turning a path that lacks a file system or directory into a full one.
#pragma once

#include "platform/uefi/base.h"

// A new, cleaned path (the caller frees it) with the current directory of the
// path's file system (or "cwd" when it names none) put in front when the path
// is relative; a copy of the path when no directory is known. NULL when out of
// memory.
CHAR16* QualifyPath(const CHAR16* Path);
