// The current directory of every file system and the current file system,
// kept in the mapping table and mirrored in the read-only variable "cwd".
#pragma once

#include "platform/uefi/base.h"

// With a mapping name (":" optional): that file system's current directory as
// "FS0:\efi" ("FS0:" at its root). Without: the value of "cwd". A new string
// the caller frees; nullptr when there are no mappings, the name is not
// mapped, or memory ran out.
CHAR16* GetCurrentDirectory(const CHAR16* FileSystem);

// With FileSystem: Directory (no ":" allowed, taken from the root) becomes that
// file system's current directory. Without: Directory may start with a mapping
// name, which becomes the current file system ("FS1:" alone keeps FS1:'s own
// directory); the rest replaces the current directory of that (or the
// current) file system. "cwd" follows whenever the current file system changed.
EFI_STATUS SetCurrentDirectory(const CHAR16* FileSystem, const CHAR16* Directory);
