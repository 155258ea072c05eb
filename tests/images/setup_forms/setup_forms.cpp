// A driver that registers the form sets a platform's drivers would, for the
// front page's and the device manager's cases, and stays resident:
//   - "Tessel Settings", of the front-page class: one checkbox kept in the
//     variable "TesselFlag" that needs a reset when saved;
//   - platform setup form sets for the device manager: two of one network
//     port (MAC 52:54:00:AA:BB:01), one of a port on VLAN 100 (MAC
//     52:54:00:AA:BB:02), one of a storage controller, one whose title string
//     is missing, and one registered for the PCI network controller
//     PciRoot(0x0)/Pci(0x3,0x0) itself, which is a network device only
//     through the interfaces under it (uefi-host --nic).
#include "devpath/devpath.h"
#include "platform/hii/ifr_builder.h"
#include "platform/hii/string_package.h"
#include "platform/runtime/entry.h"
#include "platform/runtime/firmware.h"
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/hii_database.h"

namespace {

constexpr EFI_GUID FRONT_PAGE_CLASS = {0xe58809f8, 0xfbc1, 0x48e2, {0x88, 0x3a, 0xa3, 0x0f, 0xdc, 0x4b, 0x44, 0x1e}};
constexpr EFI_GUID PLATFORM_SETUP_CLASS = {
    0x93039971, 0x8545, 0x4b04, {0xb4, 0x5e, 0x32, 0xeb, 0x83, 0x26, 0x04, 0x0e}};
constexpr EFI_GUID FLAG_VARIABLE = {0x3a7c9d10, 0x5e2b, 0x4f61, {0x90, 0x1d, 0x22, 0x6e, 0x4b, 0x73, 0x18, 0x00}};

constexpr EFI_GUID FormSetGuid(UINT8 Number) {
  return {0x3a7c9d10, 0x5e2b, 0x4f61, {0x90, 0x1d, 0x22, 0x6e, 0x4b, 0x73, 0x18, Number}};
}

enum STRING : EFI_STRING_ID { S_TITLE = 2, S_HELP, S_FLAG, S_FLAG_HELP, S_NOTE };

struct FORM_SET {
  const CHAR16* DevicePath;  // of the handle the forms are registered for; nullptr: the PCI controller
  const CHAR8* Title;
  const CHAR8* Help;
  bool TitleMissing;
};

constexpr FORM_SET DEVICE_FORM_SETS[] = {
    {u"PciRoot(0x0)/Pci(0x10,0x0)/MAC(525400AABB01,0x1)", "Port A Boot Settings", "Boot from port A", false},
    {u"PciRoot(0x0)/Pci(0x10,0x0)/MAC(525400AABB01,0x1)", "Port A Link Settings", "Link speed of port A", false},
    {u"PciRoot(0x0)/Pci(0x10,0x1)/MAC(525400AABB02,0x1)/Vlan(100)", "Port B VLAN Settings", "VLAN of port B", false},
    {u"VenHw(3A7C9D10-5E2B-4F61-901D-226E4B731890)", "Storage Settings", "The storage controller", false},
    {u"VenHw(3A7C9D10-5E2B-4F61-901D-226E4B731891)", "Untitled", "A form set without a title", true},
    {nullptr, "NIC Settings", "The network controller's interfaces", false},
};

constexpr UINT32 FLAG_ATTRIBUTES = 0x7;  // non-volatile, boot service, runtime

EFI_STATUS Register(const EFI_GUID& Guid, const EFI_GUID& Class, const FORM_SET& FormSet, bool WithFlag,
                    EFI_HANDLE Driver) {
  const HII_STRING Strings[] = {{S_TITLE, FormSet.Title}, {S_HELP, FormSet.Help}, {S_FLAG, "Fast boot"},
                                {S_FLAG_HELP, "Takes effect after a reset"}, {S_NOTE, "Nothing to set here."}};
  const HII_STRING_TABLE Table = {"en-US", u"English", Strings, sizeof(Strings) / sizeof(Strings[0])};
  IFR_BUILDER B;
  // A missing title: the form set names a string its package lacks.
  B.FormSet(Guid, FormSet.TitleMissing ? 0x55 : S_TITLE, S_HELP, &Class, 1);
  if (WithFlag) B.VarStoreEfi(1, FLAG_VARIABLE, FLAG_ATTRIBUTES, 1, "TesselFlag");
  B.Form(1, S_TITLE);
  if (WithFlag) {
    B.CheckBox({S_FLAG, S_FLAG_HELP, 0x100, 1, 0, EFI_IFR_FLAG_RESET_REQUIRED});
  } else {
    B.Text(S_NOTE, 0);
  }
  B.End();
  B.End();
  TRY_STATUS(B.Finish());
  EFI_HII_PACKAGE_LIST_HEADER* List = nullptr;
  TRY_STATUS(BuildFormPackageList(Guid, B.Data(), B.Size(), &Table, 1, &List));
  auto* Database = LocateOrNull<EFI_HII_DATABASE_PROTOCOL>();
  EFI_HII_HANDLE Handle = nullptr;
  const EFI_STATUS Status =
      Database == nullptr ? EFI_UNSUPPORTED : Database->NewPackageList(Database, List, Driver, &Handle);
  FreePool(List);
  return Status;
}

// A handle of the driver's own with the path, or the network controller's.
EFI_HANDLE HandleFor(const CHAR16* Text) {
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  if (EFI_ERROR(ConvertTextToDevicePath(Text == nullptr ? u"PciRoot(0x0)/Pci(0x3,0x0)" : Text, &Path))) return nullptr;
  EFI_HANDLE Handle = nullptr;
  if (Text == nullptr) {
    EFI_DEVICE_PATH_PROTOCOL* Remaining = Path;
    const EFI_STATUS Status = gBS->LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::GUID, &Remaining, &Handle);
    FreePool(Path);
    return EFI_ERROR(Status) ? nullptr : Handle;
  }
  // The path stays installed for the driver's life.
  if (EFI_ERROR(gBS->InstallProtocolInterface(&Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, EFI_NATIVE_INTERFACE, Path))) {
    FreePool(Path);
    return nullptr;
  }
  return Handle;
}

}  // namespace

EFI_STATUS EFIAPI EfiMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  BindFirmware(ImageHandle, SystemTable);
  const FORM_SET Settings = {nullptr, "Tessel Settings", "Settings that need a reset", false};
  TRY_STATUS(Register(FormSetGuid(0x80), FRONT_PAGE_CLASS, Settings, true, ImageHandle));
  UINT8 Number = 0x81;
  for (const FORM_SET& FormSet : DEVICE_FORM_SETS) {
    const EFI_HANDLE Driver = HandleFor(FormSet.DevicePath);
    if (Driver != nullptr) TRY_STATUS(Register(FormSetGuid(Number), PLATFORM_SETUP_CLASS, FormSet, false, Driver));
    ++Number;
  }
  return EFI_SUCCESS;
}
