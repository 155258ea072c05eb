// The firmware's decompress protocol: the system's own decoder of the UEFI
// compression format, on a handle of its own, as firmware that carries one
// offers it.
#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"
#include "platform/compression/decompress_protocol.h"

namespace hostfw {

EFI_STATUS InstallDecompress() {
  auto* Handle = new EFI_HANDLE{};
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DECOMPRESS_PROTOCOL::GUID, OwnDecompressProtocol()}};
  const EFI_STATUS Status = InstallProtocols(Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Handle;
    return Status;
  }
  AtUninstall([Handle, Entries] {
    (void)UninstallProtocols(*Handle, Entries);
    delete Handle;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
