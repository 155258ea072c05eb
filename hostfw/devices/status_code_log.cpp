/*
 * Writes one firmware log line for each status code an image reports. Installing puts one static
 * protocol instance on a new handle and registers its removal; after that each call only formats,
 * logs and returns success.
 */
#include "hostfw/devices/status_code_log.h"

#include <cstdio>
#include <string>

#include "hostfw/core/firmware_log.h"
#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/status_code.h"

namespace hostfw {

namespace {

// The low byte holds the kind and the high bits the severity: 0x80000002, a major error, masks to
// 2 and logs as "error".
constexpr EFI_STATUS_CODE_TYPE TYPE_MASK = 0x000000FF;

EFI_STATUS EFIAPI ReportStatusCode(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value, UINT32, const EFI_GUID*,
                                   const EFI_STATUS_CODE_DATA*) {
  const EFI_STATUS_CODE_TYPE Kind = Type & TYPE_MASK;
  const char* Name = Kind == EFI_PROGRESS_CODE ? "progress" : Kind == EFI_ERROR_CODE ? "error" : "debug";
  char Line[64];
  std::snprintf(Line, sizeof(Line), "status code %s 0x%08X", Name, Value);
  FirmwareLog(Line);
  return EFI_SUCCESS;
}

EFI_STATUS_CODE_PROTOCOL gStatusCode = {ReportStatusCode};

}  // namespace

EFI_STATUS InstallStatusCodeLog() {
  EFI_HANDLE Handle = nullptr;
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_STATUS_CODE_PROTOCOL::GUID, &gStatusCode}};
  const EFI_STATUS Status = InstallProtocols(&Handle, Entries);
  if (EFI_ERROR(Status)) return Status;
  AtUninstall([Handle, Entries] { (void)UninstallProtocols(Handle, Entries); });
  return EFI_SUCCESS;
}

}  // namespace hostfw
