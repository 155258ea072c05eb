// The PDB file name a PE/COFF or TE image records in its debug directory:
// what the loaded-image detail shows as the image's debug file.
#pragma once

#include "platform/uefi/base.h"

// The ASCII name of the CodeView entry (NB10, RSDS or MTOC) of the image of
// Size bytes at Image, pointing into the image; nullptr when the image has no
// such entry or any offset, size or name reaches past the image.
const CHAR8* FindPdbFileName(const VOID* Image, UINT64 Size);
