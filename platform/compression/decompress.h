// The decoder of the UEFI compression format, as EFI_DECOMPRESS_PROTOCOL
// offers it: the caller supplies the destination and a scratch area of the
// sizes GetDecompressInfo gives; the decoder allocates nothing.
#pragma once

#include "platform/uefi/base.h"

// The uncompressed size from the header and the scratch size the decoder
// needs. EFI_INVALID_PARAMETER: not a stream, or a header whose sizes the
// stream cannot back (shorter than the compressed size it claims, or a claimed
// uncompressed size more than so many bits could expand to).
EFI_STATUS GetDecompressInfo(const VOID* Source, UINT32 SourceSize, UINT32* DestinationSize, UINT32* ScratchSize);

// Decodes the stream into exactly DestinationSize bytes (the header's size).
// EFI_INVALID_PARAMETER for any fault of the stream (a bad header or table, a
// match reaching before the start, bits missing) or of the buffers given;
// nothing is read past SourceSize and nothing written past DestinationSize.
EFI_STATUS Decompress(const VOID* Source, UINT32 SourceSize, VOID* Destination, UINT32 DestinationSize,
                      VOID* Scratch, UINT32 ScratchSize);
