// Putting the devices' protocols on handles through the public boot services,
// and remembering how to take each device off again for UninstallDevices.
#pragma once

#include <functional>
#include <vector>

#include "platform/uefi/system_table.h"

namespace hostfw {

struct PROTOCOL_ENTRY {
  const EFI_GUID* Guid;
  void* Interface;
};

EFI_BOOT_SERVICES* BootServices();

// Installs up to four protocols at once (InstallMultipleProtocolInterfaces, so
// either all or none), on *Handle or on a new handle when it is null.
EFI_STATUS InstallProtocols(EFI_HANDLE* Handle, const std::vector<PROTOCOL_ENTRY>& Entries);
EFI_STATUS UninstallProtocols(EFI_HANDLE Handle, const std::vector<PROTOCOL_ENTRY>& Entries);

// Undo runs in UninstallDevices, latest registration first.
void AtUninstall(std::function<void()> Undo);

// Called by UninstallDevices after the last undo, so that port numbers start
// from 0 again.
void ResetVolumePorts();

}  // namespace hostfw
