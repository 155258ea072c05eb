// The "lasterror" environment variable: the status of the last command whose
// result counts.
#pragma once

#include "platform/uefi/base.h"

// Stores "0x%Lx" of the low 32 bits of Status in volatile "lasterror" (the
// shell's own setter: the name is read-only to everyone else).
EFI_STATUS RecordLastError(UINT64 Status);

// The 32-bit form of a firmware status, as a 32-bit firmware would return it:
// the four class bits (error, OEM, PI) move from the top of the 64-bit value
// to the top of the 32-bit one. Cutting the value instead would turn
// EFI_NOT_FOUND into 0xE, which no longer reads as an error and never equals
// efierror(14) in a script.
constexpr UINT32 StatusTo32Bits(UINT64 Status) {
  return static_cast<UINT32>((Status & 0x0FFFFFFFULL) | ((Status >> 32) & 0xF0000000ULL));
}
