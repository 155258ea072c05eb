// Decompress protocol (UEFI 2.10, 19.5): the UEFI compression format.
#pragma once

#include "platform/uefi/base.h"

struct EFI_DECOMPRESS_PROTOCOL {
  static constexpr EFI_GUID GUID = {0xd8117cfe, 0x94a6, 0x11d4, {0x9a, 0x3a, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};
  // Reads the sizes from the source's header; the caller supplies both buffers.
  EFI_STATUS(EFIAPI* GetInfo)(EFI_DECOMPRESS_PROTOCOL* This, VOID* Source, UINT32 SourceSize,
                              UINT32* DestinationSize, UINT32* ScratchSize);
  EFI_STATUS(EFIAPI* Decompress)(EFI_DECOMPRESS_PROTOCOL* This, VOID* Source, UINT32 SourceSize,
                                 VOID* Destination, UINT32 DestinationSize, VOID* Scratch, UINT32 ScratchSize);
};
static_assert(sizeof(EFI_DECOMPRESS_PROTOCOL) == 16);
static_assert(__builtin_offsetof(EFI_DECOMPRESS_PROTOCOL, Decompress) == 8);
