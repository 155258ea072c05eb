// The decoder as an EFI_DECOMPRESS_PROTOCOL: the host firmware installs it as
// its own, and the shell falls back to it where the firmware has none.
#pragma once

#include "platform/uefi/protocols/decompress.h"

// The protocol instance over GetDecompressInfo and Decompress.
EFI_DECOMPRESS_PROTOCOL* OwnDecompressProtocol();

// The firmware's decompress protocol, or OwnDecompressProtocol when it has
// none: the format is the same, so either gives the same bytes.
EFI_DECOMPRESS_PROTOCOL* DecompressService();
