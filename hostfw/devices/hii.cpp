// The firmware's HII database, string and configuration routing services: the
// implementation the form browser driver carries (browser/hii), run here as
// the firmware's own so there is one copy of each service.
#include "browser/hii/hii_services.h"
#include "hostfw/core/host_services.h"
#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"
#include "platform/runtime/firmware.h"

namespace hostfw {

EFI_STATUS InstallHii() {
  // The services are image code: they reach the pool through the runtime's
  // firmware pointers, bound here to this firmware.
  BindFirmware(nullptr, SystemTable());
  EFI_HANDLE Handle = nullptr;
  HII_DATABASE* Database = nullptr;
  EFI_STATUS Status = InstallHiiServices(&Handle, &Database);
  if (EFI_ERROR(Status)) return Status;
  AtUninstall([Handle, Database] { UninstallHiiServices(Handle, Database); });
  return EFI_SUCCESS;
}

}  // namespace hostfw
