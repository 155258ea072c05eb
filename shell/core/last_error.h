// The "lasterror" environment variable: the status of the last command whose
// result counts.
#pragma once

#include "platform/uefi/base.h"

// Stores "0x%Lx" of the low 32 bits of Status in volatile "lasterror" (the
// shell's own setter: the name is read-only to everyone else).
EFI_STATUS RecordLastError(UINT64 Status);
