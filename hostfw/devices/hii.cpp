// The firmware's HII database, string and configuration routing services: the
// implementation the form browser driver carries (browser/hii), run here as
// the firmware's own so there is one copy of each service.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/hii/hii_services.h"
#include "hostfw/core/firmware_log.h"
#include "hostfw/core/host_services.h"
#include "hostfw/devices/devices.h"
#include "hostfw/devices/installer.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/hii_database.h"

namespace hostfw {

namespace {

std::string GuidText(const EFI_GUID& Guid) {
  char Text[40];
  std::snprintf(Text, sizeof(Text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Guid.Data1, Guid.Data2,
                Guid.Data3, Guid.Data4[0], Guid.Data4[1], Guid.Data4[2], Guid.Data4[3], Guid.Data4[4], Guid.Data4[5],
                Guid.Data4[6], Guid.Data4[7]);
  return Text;
}

// What the images left registered when the run ends, for the firmware log.
void LogPackageListsLeft() {
  if (!FirmwareLogOpen()) return;
  void* Interface = nullptr;
  if (EFI_ERROR(SystemTable()->BootServices->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface))) {
    return;
  }
  auto* Database = static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
  UINTN Size = 0;
  if (Database->ListPackageLists(Database, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return;
  }
  std::vector<EFI_HII_HANDLE> Lists(Size / sizeof(EFI_HII_HANDLE));
  if (EFI_ERROR(Database->ListPackageLists(Database, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &Size, Lists.data()))) return;
  for (EFI_HII_HANDLE List : Lists) {
    EFI_HII_PACKAGE_LIST_HEADER Header{};
    UINTN HeaderSize = sizeof(Header);
    // The list's GUID is in its header; the rest of the export is not needed.
    const EFI_STATUS Status = Database->ExportPackageLists(Database, List, &HeaderSize, &Header);
    if (Status != EFI_SUCCESS && Status != EFI_BUFFER_TOO_SMALL) continue;
    std::vector<UINT8> Bytes(HeaderSize);
    if (Status == EFI_BUFFER_TOO_SMALL &&
        EFI_ERROR(Database->ExportPackageLists(Database, List, &HeaderSize,
                                               reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Bytes.data())))) {
      continue;
    }
    if (Status == EFI_BUFFER_TOO_SMALL) std::memcpy(&Header, Bytes.data(), sizeof(Header));
    FirmwareLog("hii: package list " + GuidText(Header.PackageListGuid) + " left");
  }
}

}  // namespace

EFI_STATUS InstallHii() {
  // The services are image code: they reach the pool through the runtime's
  // firmware pointers, bound here to this firmware.
  BindFirmware(nullptr, SystemTable());
  EFI_HANDLE Handle = nullptr;
  HII_DATABASE* Database = nullptr;
  EFI_STATUS Status = InstallHiiServices(&Handle, &Database);
  if (EFI_ERROR(Status)) return Status;
  AtUninstall([Handle, Database] {
    LogPackageListsLeft();
    UninstallHiiServices(Handle, Database);
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
