// The encoder of the UEFI compression format.
#pragma once

#include "platform/uefi/base.h"

// Compresses SourceSize bytes into Destination, which may be nullptr when
// *DestinationSize is 0. EFI_SUCCESS: *DestinationSize is the size written.
// EFI_BUFFER_TOO_SMALL: *DestinationSize is the size needed, and nothing
// beyond the size given was written (a first call with 0 measures).
// EFI_BAD_BUFFER_SIZE: the source or the result does not fit the format's
// 32-bit sizes. EFI_OUT_OF_RESOURCES: the working memory could not be had.
EFI_STATUS Compress(const VOID* Source, UINT64 SourceSize, VOID* Destination, UINT64* DestinationSize);
