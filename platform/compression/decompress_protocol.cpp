/*
 * Puts the decoder's two functions behind the UEFI protocol interface. The adapters ignore the
 * instance pointer and pass the rest on unchanged, so one shared static instance serves every
 * caller.
 */
#include "platform/compression/decompress_protocol.h"

#include "platform/compression/decompress.h"
#include "platform/runtime/protocol_lookup.h"

namespace {

EFI_STATUS EFIAPI OwnGetInfo(EFI_DECOMPRESS_PROTOCOL*, VOID* Source, UINT32 SourceSize, UINT32* DestinationSize,
                             UINT32* ScratchSize) {
  return GetDecompressInfo(Source, SourceSize, DestinationSize, ScratchSize);
}

EFI_STATUS EFIAPI OwnDecompress(EFI_DECOMPRESS_PROTOCOL*, VOID* Source, UINT32 SourceSize, VOID* Destination,
                                UINT32 DestinationSize, VOID* Scratch, UINT32 ScratchSize) {
  return Decompress(Source, SourceSize, Destination, DestinationSize, Scratch, ScratchSize);
}

// Constant-initialized, so it is ready before any constructor runs.
constinit EFI_DECOMPRESS_PROTOCOL gOwnDecompress = {OwnGetInfo, OwnDecompress};

}  // namespace

EFI_DECOMPRESS_PROTOCOL* OwnDecompressProtocol() { return &gOwnDecompress; }

// The lookup runs on each call and nothing is cached.
EFI_DECOMPRESS_PROTOCOL* DecompressService() {
  EFI_DECOMPRESS_PROTOCOL* Firmware = LocateOrNull<EFI_DECOMPRESS_PROTOCOL>();
  return Firmware != nullptr ? Firmware : OwnDecompressProtocol();
}
