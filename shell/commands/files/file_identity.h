// Which file a name really denotes. Texts alone cannot tell that "fs0:\a.txt",
// "FS0:\.\A.TXT", "HD0a65535a1:\a.txt" and "a.txt" in fs0:'s current directory
// are one file: the identity is the volume's file-system handle together with
// the cleaned path on that volume.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/base.h"

struct FILE_IDENTITY {
  // The handle that carries the volume's Simple File System; nullptr when the
  // mapping leads to none (then Mapping decides).
  EFI_HANDLE Volume = nullptr;
  // The mapping name as written, upper case, with its ":".
  POOL_PTR<CHAR16> Mapping;
  // Upper case, from the root: "\" then the elements, no trailing "\".
  POOL_PTR<CHAR16> Path;
};

// Resolves Name (absolute, or relative to the current directory).
// EFI_NOT_FOUND without a current directory for a relative name;
// EFI_OUT_OF_RESOURCES.
EFI_STATUS ResolveFileIdentity(const CHAR16* Name, FILE_IDENTITY* Identity);

BOOLEAN SameVolume(const FILE_IDENTITY& Left, const FILE_IDENTITY& Right);
// Inner is Outer itself or lies anywhere below it.
BOOLEAN IsWithin(const FILE_IDENTITY& Inner, const FILE_IDENTITY& Outer);
