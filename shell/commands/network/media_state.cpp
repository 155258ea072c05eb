#include "shell/commands/network/media_state.h"

#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/simple_network.h"

MEDIA_STATE InterfaceMediaState(EFI_HANDLE Nic) {
  STATUS_OR<EFI_SIMPLE_NETWORK_PROTOCOL*> Snp = HandleProtocolOf<EFI_SIMPLE_NETWORK_PROTOCOL>(Nic);
  if (Snp.IsError() || Snp.Value()->Mode == nullptr) return MEDIA_UNKNOWN;
  // GetStatus refreshes MediaPresent on interfaces that poll their link; a
  // stopped interface answers an error and keeps what it last saw.
  (void)Snp.Value()->GetStatus(Snp.Value(), nullptr, nullptr);
  const EFI_SIMPLE_NETWORK_MODE& Mode = *Snp.Value()->Mode;
  if (!Mode.MediaPresentSupported) return MEDIA_UNKNOWN;
  return Mode.MediaPresent ? MEDIA_PRESENT : MEDIA_DISCONNECTED;
}
