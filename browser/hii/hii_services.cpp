/*
 * Installs HII services in one of two ways: all three protocols together over a new database, or
 * only those the running firmware cannot provide. For the second, it tries the firmware's database
 * with a small package list and, if that is refused, puts its own interface in place of the
 * firmware's. The string protocol always goes in with the database it reads from. Once a
 * database's interface has been put in place, that database is not freed, even if a later step
 * fails.
 */
#include "browser/hii/hii_services.h"

#include "browser/hii/config_routing.h"
#include "platform/runtime/handle_buffer.h"
#include "platform/runtime/protocol_lookup.h"

namespace {

// Names the probe list below; it is removed again at once.
constexpr EFI_GUID FORMS_PROBE_GUID = {0x5d7e3a1c, 0x0b62, 0x4f0e, {0x9a, 0x3d, 0x71, 0xc4, 0x2e, 0x85, 0x6b, 0x19}};

// Whether the database takes a package list holding a forms package.
bool TakesFormsPackages(EFI_HII_DATABASE_PROTOCOL* Database) {
#pragma pack(push, 1)
  // Packed, because packages follow the list header without gaps: 20 bytes of list header and two
  // 4-byte package headers make a PackageLength of 28.
  struct {
    EFI_HII_PACKAGE_LIST_HEADER List;
    EFI_HII_PACKAGE_HEADER Forms;
    EFI_HII_PACKAGE_HEADER End;
  } Probe = {};
#pragma pack(pop)
  Probe.List.PackageListGuid = FORMS_PROBE_GUID;
  Probe.List.PackageLength = sizeof(Probe);
  // A package's length includes its header, so this is a forms package with no content.
  Probe.Forms.Set(sizeof(EFI_HII_PACKAGE_HEADER), EFI_HII_PACKAGE_FORMS);
  Probe.End.Set(sizeof(EFI_HII_PACKAGE_HEADER), EFI_HII_PACKAGE_END);
  EFI_HII_HANDLE Handle = nullptr;
  if (EFI_ERROR(Database->NewPackageList(Database, &Probe.List, gImageHandle, &Handle))) return false;
  (void)Database->RemovePackageList(Database, Handle);
  return true;
}

// Puts Ours where the firmware's instance of the protocol is, or on Handle
// when the firmware has none.
EFI_STATUS TakePlace(const EFI_GUID& Guid, VOID* Ours, EFI_HANDLE* Handle) {
  STATUS_OR<HANDLE_BUFFER> Handles = LocateHandles(ByProtocol, &Guid);
  // A failed search counts as finding none.
  if (Handles.IsError() || Handles.Value().Count() == 0) {
    return gBS->InstallProtocolInterface(Handle, &Guid, EFI_NATIVE_INTERFACE, Ours);
  }
  const EFI_HANDLE Theirs = Handles.Value()[0];
  VOID* Interface = nullptr;
  TRY_STATUS(gBS->HandleProtocol(Theirs, &Guid, &Interface));
  // Swaps the interface on the firmware's handle and leaves *Handle as it was. Only the first
  // handle found is changed.
  return gBS->ReinstallProtocolInterface(Theirs, &Guid, Interface, Ours);
}

}  // namespace

EFI_STATUS InstallHiiServices(EFI_HANDLE* Handle, HII_DATABASE** Database) {
  if (Handle == nullptr || Database == nullptr) return EFI_INVALID_PARAMETER;
  TRY_STATUS(HII_DATABASE::Create(Database));
  const EFI_STATUS Status = gBS->InstallMultipleProtocolInterfaces(
      Handle, &EFI_HII_DATABASE_PROTOCOL::GUID, (*Database)->DatabaseProtocol(), &EFI_HII_STRING_PROTOCOL::GUID,
      (*Database)->StringProtocol(), &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID, &gHiiConfigRouting, nullptr);
  // InstallMultipleProtocolInterfaces undoes its partial work on failure, so nothing refers to the
  // database when it is freed.
  if (EFI_ERROR(Status)) {
    PoolDelete(*Database);
    *Database = nullptr;
  }
  return Status;
}

void UninstallHiiServices(EFI_HANDLE Handle, HII_DATABASE* Database) {
  (void)gBS->UninstallMultipleProtocolInterfaces(Handle, &EFI_HII_DATABASE_PROTOCOL::GUID,
                                                 Database->DatabaseProtocol(), &EFI_HII_STRING_PROTOCOL::GUID,
                                                 Database->StringProtocol(), &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID,
                                                 &gHiiConfigRouting, nullptr);
  // Freed last, because the database and string interfaces lie inside this object.
  PoolDelete(Database);
}

// Made must not be null. An error can come back with *Made set, when a step after the database's
// own installation failed.
EFI_STATUS ProvideHiiServices(HII_DATABASE** Made) {
  *Made = nullptr;
  EFI_HANDLE Handle = nullptr;
  auto* Firmware = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  if (Firmware == nullptr || !TakesFormsPackages(Firmware)) {
    HII_DATABASE* Database = nullptr;
    TRY_STATUS(HII_DATABASE::Create(&Database));
    EFI_STATUS Status = TakePlace(EFI_HII_DATABASE_PROTOCOL::GUID, Database->DatabaseProtocol(), &Handle);
    if (EFI_ERROR(Status)) {
      PoolDelete(Database);
      return Status;
    }
    // From here the database is in use and stays, whatever follows.
    *Made = Database;
    // Handle is still null if the firmware's database was replaced; otherwise the string protocol
    // can join the database on the handle just created.
    TRY_STATUS(TakePlace(EFI_HII_STRING_PROTOCOL::GUID, Database->StringProtocol(), &Handle));
  }
  if (LocateOrNull<EFI_HII_CONFIG_ROUTING_PROTOCOL>() == nullptr) {
    TRY_STATUS(gBS->InstallProtocolInterface(&Handle, &EFI_HII_CONFIG_ROUTING_PROTOCOL::GUID, EFI_NATIVE_INTERFACE,
                                             &gHiiConfigRouting));
  }
  return EFI_SUCCESS;
}
