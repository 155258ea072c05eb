// The interface ping sends from: with a source address, the one that has it;
// without, the first connected one with a usable address (not link-local),
// whose address then is the source.
#pragma once

#include "platform/runtime/handle_buffer.h"

struct PING_INTERFACE {
  EFI_HANDLE Nic;
  EFI_IP_ADDRESS Source;
};

// Nics carry the service binding of IpVersion (4 or 6). An interface whose
// information cannot be read is skipped, with message 10 unless it is just
// not started. EFI_NOT_FOUND when none fits.
STATUS_OR<PING_INTERFACE> ChoosePingInterface(const HANDLE_BUFFER& Nics, UINT8 IpVersion, const EFI_IP_ADDRESS* Source);
