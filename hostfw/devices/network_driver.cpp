/*
 * Implements a UEFI driver that adopts PCI network controllers and answers the protocols it puts
 * on them with fixed sample data. InstallNetworkDriver builds one NETWORK_DRIVER on the heap,
 * installs its protocols and publishes it as gNetwork, which Start, Stop and the controller naming
 * then use. Supported probes a controller; Start claims its PCI I/O, creates a CONTROLLER and adds
 * protocols, settings and child interfaces; Stop undoes this in two rounds, first with the child
 * handles, then with none. The protocol tables sit inside these heap records, so a record must
 * outlive the installation of its tables.
 */
#include "hostfw/devices/network_driver.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "hostfw/core/device_path_nodes.h"
#include "hostfw/devices/builtin_image.h"
#include "hostfw/devices/driver_names_table.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/sample_configuration.h"
#include "hostfw/devices/sample_data.h"
#include "hostfw/devices/simulated_nic.h"
#include "platform/uefi/protocols/adapter_information.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/firmware_management.h"
#include "platform/uefi/protocols/hii_config_access.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/pci_io.h"

namespace hostfw {

namespace {

constexpr EFI_GUID NETWORK_FILE = {0x6c3f7a1e, 0x2b9d, 0x4e58, {0xa4, 0x07, 0x91, 0x3e, 0x5d, 0x2c, 0x7f, 0x60}};
// An information type no standard defines, and the vendor data of the
// settings package.
constexpr EFI_GUID VENDOR_INFO_TYPE = {0x6c3f7a1f, 0x2b9d, 0x4e58, {0xa4, 0x07, 0x91, 0x3e, 0x5d, 0x2c, 0x7f, 0x61}};
// Serves twice: as the vendor GUID at the front of the settings package and as the GUID of the
// whole package list.
constexpr EFI_GUID SETTINGS_PACKAGE = {0x6c3f7a20, 0x2b9d, 0x4e58, {0xa4, 0x07, 0x91, 0x3e, 0x5d, 0x2c, 0x7f, 0x62}};
// Shared by both images that GetImageInfo reports, so the type does not tell them apart.
constexpr EFI_GUID FIRMWARE_IMAGE_TYPE = {0x6c3f7a21, 0x2b9d, 0x4e58, {0xa4, 0x07, 0x91, 0x3e, 0x5d, 0x2c, 0x7f, 0x63}};

// An entry gives one text under two language codes, a tag such as en-US and a three-letter code
// such as eng. The naming functions pass on the pointers NameIn returns, without a copy for the
// caller to free.
const NAMES DRIVER_NAMES = {{"en-US", "eng", u"Sample Network Driver"}, {"fr-FR", "fra", u"Pilote réseau exemple"}};
const NAMES CONTROLLER_NAMES = {{"en-US", "eng", u"Sample Network Controller"},
                                {"fr-FR", "fra", u"Contrôleur réseau exemple"}};
const NAMES INTERFACE_NAMES = {{"en-US", "eng", u"Sample Network Interface"},
                               {"fr-FR", "fra", u"Interface réseau exemple"}};

// State of one managed controller. The three protocol tables are members, and their addresses are
// what gets installed on the handle, so the object must neither move nor be freed until
// UninstallProtocols has succeeded.
struct CONTROLLER {
  EFI_ADAPTER_INFORMATION_PROTOCOL AdapterInfo;
  EFI_FIRMWARE_MANAGEMENT_PROTOCOL Firmware;
  EFI_HII_CONFIG_ACCESS_PROTOCOL ConfigAccess;
  // Stays null when there is no HII database or no device path; Stop then has no package list to
  // remove.
  EFI_HII_HANDLE Package = nullptr;
  EFI_HANDLE Handle = nullptr;
  // The network interfaces (SampleData().Nics), children of the controller.
  std::vector<std::unique_ptr<SIMULATED_NIC>> Nics;
};

// Everything the driver keeps between calls. Binding, Name1 and Services are installed by address,
// and Name1 also points into Languages, so the object stays at one heap address from installation
// to uninstall.
struct NETWORK_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_COMPONENT_NAME_PROTOCOL Name1;
  SAMPLE_SERVICES Services;
  BUILT_IN_IMAGE Image;
  std::string Languages;
  // Keyed by controller handle. An entry means that Start succeeded and Stop has not yet finished,
  // which is how Manages and Stop recognize their controllers.
  std::map<EFI_HANDLE, std::unique_ptr<CONTROLLER>> Controllers;
};

// Lets functions that get no pointer to the driver's own record, such as Manages, reach the
// controllers. It is null until InstallNetworkDriver succeeds and again after the uninstall step.
NETWORK_DRIVER* gNetwork = nullptr;

// Copies Size bytes into pool memory that becomes the caller's to free, as the protocols here hand
// out their variable results. On failure *Out is left untouched.
template <typename T>
EFI_STATUS PoolCopy(const void* Bytes, UINTN Size, T** Out) {
  VOID* Copy = nullptr;
  const EFI_STATUS Status = BootServices()->AllocatePool(EfiBootServicesData, Size, &Copy);
  if (EFI_ERROR(Status)) return Status;
  std::memcpy(Copy, Bytes, Size);
  *Out = static_cast<T*>(Copy);
  return EFI_SUCCESS;
}

// Compares the type with the known GUIDs in turn, builds the matching record on the stack and
// returns a pool copy of it. The answers are constants and do not depend on the controller. A type
// outside the list of GetSupportedTypes gets EFI_UNSUPPORTED.
EFI_STATUS EFIAPI GetInformation(EFI_ADAPTER_INFORMATION_PROTOCOL* This, const EFI_GUID* Type, VOID** Block,
                                 UINTN* Size) {
  if (This == nullptr || Type == nullptr || Block == nullptr || Size == nullptr) return EFI_INVALID_PARAMETER;
  if (*Type == EFI_ADAPTER_INFO_MEDIA_STATE::GUID) {
    const EFI_ADAPTER_INFO_MEDIA_STATE State = {EFI_SUCCESS};
    *Size = sizeof(State);
    return PoolCopy(&State, sizeof(State), Block);
  }
  if (*Type == EFI_ADAPTER_INFO_NETWORK_BOOT::GUID) {
    const EFI_ADAPTER_INFO_NETWORK_BOOT Boot = {1, 1, 0, 1, 0, 1, 0, 0};
    *Size = sizeof(Boot);
    return PoolCopy(&Boot, sizeof(Boot), Block);
  }
  if (*Type == EFI_ADAPTER_INFO_SAN_MAC_ADDRESS::GUID) {
    // The address field is larger than the six bytes copied; starting from a zeroed record keeps
    // the remaining bytes defined.
    EFI_ADAPTER_INFO_SAN_MAC_ADDRESS Mac = {};
    const UINT8 Address[] = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
    std::memcpy(Mac.SanMacAddress.Addr, Address, sizeof(Address));
    *Size = sizeof(Mac);
    return PoolCopy(&Mac, sizeof(Mac), Block);
  }
  if (*Type == EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT::GUID) {
    const EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT Ipv6 = {1};
    *Size = sizeof(Ipv6);
    return PoolCopy(&Ipv6, sizeof(Ipv6), Block);
  }
  // Listed as supported, but the adapter has nothing to tell about it now.
  if (*Type == VENDOR_INFO_TYPE) return EFI_DEVICE_ERROR;
  return EFI_UNSUPPORTED;
}

// Refuses every write, whatever the type, so the constant answers of GetInformation cannot change.
EFI_STATUS EFIAPI SetInformation(EFI_ADAPTER_INFORMATION_PROTOCOL* This, const EFI_GUID*, const VOID*, UINTN) {
  return This == nullptr ? EFI_INVALID_PARAMETER : EFI_WRITE_PROTECTED;
}

EFI_STATUS EFIAPI GetSupportedTypes(EFI_ADAPTER_INFORMATION_PROTOCOL* This, EFI_GUID** Types, UINTN* Count) {
  if (This == nullptr || Types == nullptr || Count == nullptr) return EFI_INVALID_PARAMETER;
  // Keep this list in step with the branches of GetInformation. The count follows from the array,
  // so a new type needs an entry here and a branch there.
  const EFI_GUID List[] = {EFI_ADAPTER_INFO_MEDIA_STATE::GUID, EFI_ADAPTER_INFO_NETWORK_BOOT::GUID,
                           EFI_ADAPTER_INFO_SAN_MAC_ADDRESS::GUID, EFI_ADAPTER_INFO_UNDI_IPV6_SUPPORT::GUID,
                           VENDOR_INFO_TYPE};
  *Count = sizeof(List) / sizeof(List[0]);
  return PoolCopy(List, sizeof(List), Types);
}

// Strides of each descriptor version: 1 and 2 are the older, shorter layouts,
// 3 and 4 the full record; 5 is newer than any layout the shell knows.
UINTN DescriptorSize(UINT32 Version) {
  if (Version == 1) return EFI_FIRMWARE_IMAGE_DESCRIPTOR_V1_SIZE;
  if (Version == 2) return EFI_FIRMWARE_IMAGE_DESCRIPTOR_V2_SIZE;
  return sizeof(EFI_FIRMWARE_IMAGE_DESCRIPTOR);
}

// Two images sharing one ImageId: a tool that lists them should notice.
EFI_STATUS EFIAPI GetImageInfo(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINTN* InfoSize,
                               EFI_FIRMWARE_IMAGE_DESCRIPTOR* Info, UINT32* Version, UINT8* Count, UINTN* Size,
                               UINT32* PackageVersion, CHAR16** PackageVersionName) {
  // Only these two pointers are needed to ask for the size; the others are checked once the buffer
  // is known to be large enough.
  if (This == nullptr || InfoSize == nullptr) return EFI_INVALID_PARAMETER;
  const UINT32 DescriptorVersion = SampleData().FmpDescriptorVersion;
  const UINTN Stride = DescriptorSize(DescriptorVersion);
  constexpr UINT8 IMAGES = 2;
  // A caller may start with *InfoSize = 0 and a null Info: it gets the size of two descriptors at
  // the current stride and EFI_BUFFER_TOO_SMALL, with no other output written.
  if (*InfoSize < Stride * IMAGES) {
    *InfoSize = Stride * IMAGES;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Info == nullptr || Version == nullptr || Count == nullptr || Size == nullptr || PackageVersion == nullptr ||
      PackageVersionName == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  static constexpr char16_t PACKAGE_NAME[] = u"Sample NIC firmware package";
  // Allocated before the first descriptor is written, so that running out of memory leaves the
  // caller's Info buffer as it was. The size of the array includes the terminator.
  if (EFI_ERROR(PoolCopy(PACKAGE_NAME, sizeof(PACKAGE_NAME), PackageVersionName))) return EFI_OUT_OF_RESOURCES;
  static constexpr const char16_t* IMAGE_NAMES[IMAGES] = {u"Boot agent", u"Controller firmware"};
  static constexpr const char16_t* VERSION_NAMES[IMAGES] = {u"1.2.0", u"4.0.7"};
  auto* Bytes = reinterpret_cast<UINT8*>(Info);
  std::memset(Bytes, 0, Stride * IMAGES);
  // The descriptor is filled in its full layout whatever version is reported; the copy at the end
  // of the loop cuts it to the stride.
  for (UINT8 I = 0; I < IMAGES; ++I) {
    EFI_FIRMWARE_IMAGE_DESCRIPTOR Descriptor = {};
    // Image indexes count from 1, so the two records carry 1 and 2.
    Descriptor.ImageIndex = static_cast<UINT8>(I + 1);
    Descriptor.ImageTypeId = FIRMWARE_IMAGE_TYPE;
    Descriptor.ImageId = 0x4E49433031ULL;
    // The names point at static text, unlike the package name, which is a pool copy for the caller
    // to free.
    Descriptor.ImageIdName = const_cast<CHAR16*>(IMAGE_NAMES[I]);
    // The number packs the parts of the version name, one byte for each of the last two: 1.2.0
    // gives 0x00010200 and 4.0.7 gives 0x00040007. Change both together with VERSION_NAMES.
    Descriptor.Version = I == 0 ? 0x00010200 : 0x00040007;
    Descriptor.VersionName = const_cast<CHAR16*>(VERSION_NAMES[I]);
    Descriptor.Size = I == 0 ? 0x10000 : 0x80000;
    Descriptor.AttributesSupported = I == 0 ? 0 : 0x1F;
    Descriptor.AttributesSetting = IMAGE_ATTRIBUTE_IMAGE_UPDATABLE | IMAGE_ATTRIBUTE_IN_USE;
    Descriptor.Compatibilities = IMAGE_COMPATIBILITY_CHECK_SUPPORTED;
    Descriptor.LowestSupportedImageVersion = 0x00010000;
    Descriptor.LastAttemptVersion = Descriptor.Version;
    Descriptor.LastAttemptStatus = LAST_ATTEMPT_STATUS_SUCCESS;
    // Gives 0 and 1, which sets the two records apart although their ImageId is the same.
    Descriptor.HardwareInstance = I;
    // Records lie Stride bytes apart, not sizeof apart. For versions 1 and 2 just the leading part
    // is copied; a full copy of the second record would run past the Stride * 2 bytes that the
    // caller was asked to provide.
    std::memcpy(Bytes + I * Stride, &Descriptor, Stride < sizeof(Descriptor) ? Stride : sizeof(Descriptor));
  }
  *InfoSize = Stride * IMAGES;
  *Version = DescriptorVersion;
  *Count = IMAGES;
  *Size = Stride;
  *PackageVersion = 0x00000002;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetImage(EFI_FIRMWARE_MANAGEMENT_PROTOCOL*, UINT8, VOID*, UINTN*) { return EFI_UNSUPPORTED; }
// No update is ever accepted, although the descriptors mark the images as updatable.
EFI_STATUS EFIAPI SetImage(EFI_FIRMWARE_MANAGEMENT_PROTOCOL*, UINT8, const VOID*, UINTN, const VOID*,
                           EFI_FIRMWARE_MANAGEMENT_UPDATE_IMAGE_PROGRESS, CHAR16**) {
  return EFI_WRITE_PROTECTED;
}
EFI_STATUS EFIAPI CheckImage(EFI_FIRMWARE_MANAGEMENT_PROTOCOL*, UINT8, const VOID*, UINTN, UINT32*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI GetPackageInfo(EFI_FIRMWARE_MANAGEMENT_PROTOCOL*, UINT32*, CHAR16**, UINT32*, UINT64*, UINT64*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI SetPackageInfo(EFI_FIRMWARE_MANAGEMENT_PROTOCOL*, const VOID*, UINTN, const VOID*, UINT32,
                                 const CHAR16*) {
  return EFI_UNSUPPORTED;
}

// The settings live in the HII package list; there is no form to route them
// through.
EFI_STATUS EFIAPI ExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                                const CHAR16** Progress, EFI_STRING* Results) {
  // Pointing Progress at the start of the request tells the caller that no part of it was
  // processed. RouteConfig reports the same way.
  if (This == nullptr || Progress == nullptr || Results == nullptr) return EFI_INVALID_PARAMETER;
  *Progress = Request;
  return EFI_NOT_FOUND;
}
EFI_STATUS EFIAPI RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Configuration,
                              const CHAR16** Progress) {
  if (This == nullptr || Configuration == nullptr || Progress == nullptr) return EFI_INVALID_PARAMETER;
  *Progress = Configuration;
  return EFI_NOT_FOUND;
}
EFI_STATUS EFIAPI Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION, EFI_QUESTION_ID, UINT8,
                           EFI_IFR_TYPE_VALUE*, EFI_BROWSER_ACTION_REQUEST*) {
  return EFI_UNSUPPORTED;
}

// Writes a package header, a 24-bit little-endian length followed by the type byte, and then the
// body. The length counts the four header bytes: a body of 45 bytes gives 49, stored as 31 00 00.
// The total must fit in 24 bits, because higher bits are dropped. An empty body may be null.
void AppendPackage(std::vector<UINT8>& List, UINT8 Type, const void* Body, size_t Size) {
  const auto Length = static_cast<UINT32>(4 + Size);
  List.push_back(static_cast<UINT8>(Length));
  List.push_back(static_cast<UINT8>(Length >> 8));
  List.push_back(static_cast<UINT8>(Length >> 16));
  List.push_back(Type);
  const auto* Bytes = static_cast<const UINT8*>(Body);
  List.insert(List.end(), Bytes, Bytes + Size);
}

// The controller's settings as the HII database keeps them for drvcfg: a
// vendor package with the values and the device path of their owner.
std::vector<UINT8> SettingsPackageList(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // Room for the list header is reserved first, since its length field is known only after the
  // packages have been appended.
  std::vector<UINT8> List(sizeof(EFI_HII_PACKAGE_LIST_HEADER), 0);
  std::vector<UINT8> Vendor(sizeof(EFI_GUID));
  std::memcpy(Vendor.data(), &SETTINGS_PACKAGE, sizeof(EFI_GUID));
  static constexpr char SETTINGS[] = "LinkSpeed=auto;WakeOnLan=off";
  // The terminating zero goes along: 16 bytes of GUID and 29 of text make the 45-byte body.
  Vendor.insert(Vendor.end(), SETTINGS, SETTINGS + sizeof(SETTINGS));
  AppendPackage(List, EFI_HII_PACKAGE_TYPE_GUID, Vendor.data(), Vendor.size());
  AppendPackage(List, EFI_HII_PACKAGE_DEVICE_PATH, Path, DevicePathSize(Path));
  // The end package is a bare header of length 4; it closes the list for whoever walks it.
  AppendPackage(List, EFI_HII_PACKAGE_END, nullptr, 0);
  // The length covers the entire list, this header included.
  EFI_HII_PACKAGE_LIST_HEADER Header = {SETTINGS_PACKAGE, static_cast<UINT32>(List.size())};
  std::memcpy(List.data(), &Header, sizeof(Header));
  return List;
}

// Start and Stop both take the list from here, so what is uninstalled matches what was installed,
// interface pointers included.
std::vector<PROTOCOL_ENTRY> ControllerProtocols(CONTROLLER& C) {
  return {{&EFI_ADAPTER_INFORMATION_PROTOCOL::GUID, &C.AdapterInfo},
          {&EFI_FIRMWARE_MANAGEMENT_PROTOCOL::GUID, &C.Firmware},
          {&EFI_HII_CONFIG_ACCESS_PROTOCOL::GUID, &C.ConfigAccess}};
}

// Reads one byte at offset 0x0B of the configuration space, the PCI base class; 0x02 means network
// controller. A failed read counts as no match.
bool IsNetwork(EFI_PCI_IO_PROTOCOL* PciIo) {
  UINT8 Class = 0;
  return !EFI_ERROR(PciIo->Pci.Read(PciIo, EfiPciIoWidthUint8, 0x0B, 1, &Class)) && Class == 0x02;
}

// Probes by opening PCI I/O as a driver would, which also shows whether the controller is still
// free. Nothing stays open afterwards.
EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  VOID* Interface = nullptr;
  EFI_STATUS Status = BootServices()->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface,
                                                   This->DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  // Includes the case that this driver already manages the controller. Returning without a close
  // matters here, because a close would drop the open that Start made.
  if (EFI_ERROR(Status)) return Status;
  const bool Network = IsNetwork(static_cast<EFI_PCI_IO_PROTOCOL*>(Interface));
  (void)BootServices()->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
  // The probe's open has been closed by now; were it still held, the open in Start would be
  // refused as already started.
  return Network ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

// Returns null when no HII database is installed; callers then skip the settings instead of
// failing.
EFI_HII_DATABASE_PROTOCOL* HiiDatabase() {
  VOID* Interface = nullptr;
  if (EFI_ERROR(BootServices()->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::GUID, nullptr, &Interface))) return nullptr;
  return static_cast<EFI_HII_DATABASE_PROTOCOL*>(Interface);
}

// One child per configured interface: the controller's path with a MAC node,
// PCI I/O opened on its behalf. An interface that cannot be made is left out.
void AddInterfaces(EFI_DRIVER_BINDING_PROTOCOL* This, CONTROLLER& C, const EFI_DEVICE_PATH_PROTOCOL* ControllerPath) {
  for (const NIC_OPTIONS& Spec : SampleData().Nics) {
    // Starts from zero because the MAC address fills just the front of the node's address field.
    MAC_NODE Mac = {};
    std::memcpy(Mac.MacAddress.Addr, Spec.Mac.data(), Spec.Mac.size());
    Mac.IfType = NIC_IF_TYPE_ETHERNET;
    const std::vector<UINT8> Path =
        PATH_BUILDER().Append(ControllerPath).Add(Mac, MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP).Finish();
    auto Nic = std::make_unique<SIMULATED_NIC>(Spec, SampleData().Capture);
    // The child handle must exist before PCI I/O can be opened on its behalf, so the interface is
    // installed first.
    if (EFI_ERROR(Nic->Install(Path))) continue;
    VOID* Interface = nullptr;
    // This open records the parent and child relation, through which the firmware finds the
    // children to stop before the controller itself.
    if (EFI_ERROR(BootServices()->OpenProtocol(C.Handle, &EFI_PCI_IO_PROTOCOL::GUID, &Interface,
                                               This->DriverBindingHandle, Nic->Handle(),
                                               EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER))) {
      (void)Nic->Uninstall();
      continue;
    }
    // An interface gets here only when both installed and linked, so StopInterfaces can undo both
    // steps for whatever it finds in the list.
    C.Nics.push_back(std::move(Nic));
  }
}

// Claims the controller, then builds its record. Failure to open PCI I/O or to install the
// protocols fails the call; missing settings or interfaces do not.
EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  VOID* Interface = nullptr;
  // The exclusive attribute asks the firmware to disconnect another driver that holds PCI I/O; if
  // that one does not let go, the open fails.
  EFI_STATUS Status = Bs->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle,
                                       Controller, EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE);
  if (EFI_ERROR(Status)) return Status;
  auto C = std::make_unique<CONTROLLER>();
  C->Handle = Controller;
  C->AdapterInfo = {GetInformation, SetInformation, GetSupportedTypes};
  C->Firmware = {GetImageInfo, GetImage, SetImage, CheckImage, GetPackageInfo, SetPackageInfo};
  C->ConfigAccess = {ExtractConfig, RouteConfig, Callback};
  // The handle already exists, so the protocols are added to it rather than to a new one. They
  // point into *C, which is on the heap and keeps its address when ownership moves to the map.
  Status = InstallProtocols(&C->Handle, ControllerProtocols(*C));
  // PCI I/O has to be given back here, or the controller would stay claimed with no entry in the
  // map for Stop to find.
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
    return Status;
  }
  VOID* Path = nullptr;
  // Without a device path the controller still starts, but gets neither a settings package nor
  // child interfaces.
  if (EFI_ERROR(Bs->HandleProtocol(Controller, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Path))) Path = nullptr;
  EFI_HII_DATABASE_PROTOCOL* Hii = HiiDatabase();
  if (Hii != nullptr && Path != nullptr) {
    const std::vector<UINT8> List = SettingsPackageList(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path));
    (void)Hii->NewPackageList(Hii, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(List.data()), Controller,
                              &C->Package);
  }
  // C is empty after the move, so the record is reached through this reference from here on.
  CONTROLLER& Made = *C;
  gNetwork->Controllers[Controller] = std::move(C);
  if (Path != nullptr) AddInterfaces(This, Made, static_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path));
  return EFI_SUCCESS;
}

// Undoes AddInterfaces for the given children, in the given order. It ends at the first failure;
// children handled before that are already gone, and the rest stay as they were.
EFI_STATUS StopInterfaces(EFI_DRIVER_BINDING_PROTOCOL* This, CONTROLLER& C, UINTN Count, const EFI_HANDLE* Children) {
  for (UINTN I = 0; I < Count; ++I) {
    const auto Nic = std::find_if(C.Nics.begin(), C.Nics.end(), [&](const auto& N) { return N->Handle() == Children[I]; });
    // A handle that is not one of this controller's interfaces is refused before anything is
    // closed on its behalf.
    if (Nic == C.Nics.end()) return EFI_DEVICE_ERROR;
    (void)BootServices()->CloseProtocol(C.Handle, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Children[I]);
    const EFI_STATUS Status = (*Nic)->Uninstall();
    // The interface is still installed, so its link to the controller is opened again and it stays
    // in the list; a later Stop can then retry.
    if (EFI_ERROR(Status)) {
      VOID* Interface = nullptr;
      (void)BootServices()->OpenProtocol(C.Handle, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle,
                                         Children[I], EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
      return Status;
    }
    C.Nics.erase(Nic);
  }
  return EFI_SUCCESS;
}

// A call with children stops just those and leaves the controller running; the controller itself
// is released by a call with Count 0.
EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN Count, EFI_HANDLE* Children) {
  auto Found = gNetwork->Controllers.find(Controller);
  if (Found == gNetwork->Controllers.end()) return EFI_DEVICE_ERROR;
  CONTROLLER& C = *Found->second;
  if (Count != 0) return StopInterfaces(This, C, Count, Children);
  // The children hold opens on the controller's PCI I/O, so they must be gone first.
  if (!C.Nics.empty()) return EFI_DEVICE_ERROR;
  // Comes before any other teardown: if a protocol cannot be removed, the record, the package list
  // and the PCI I/O open are all still in place and the controller remains managed.
  EFI_STATUS Status = UninstallProtocols(Controller, ControllerProtocols(C));
  if (EFI_ERROR(Status)) return Status;
  if (C.Package != nullptr) {
    if (EFI_HII_DATABASE_PROTOCOL* Hii = HiiDatabase()) (void)Hii->RemovePackageList(Hii, C.Package);
  }
  // Frees the CONTROLLER with its protocol tables, which are off the handle by now. C must not be
  // used after this; the close below needs just the handles.
  gNetwork->Controllers.erase(Found);
  return BootServices()->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
}

// True for a managed controller itself, never for a child. It is also handed to
// InitializeSampleServices as the test for the configuration and diagnostics services.
bool Manages(EFI_HANDLE Controller, EFI_HANDLE Child) {
  return Child == nullptr && gNetwork->Controllers.count(Controller) != 0;
}

// Looks among the interfaces of this one controller, so a child of another controller gives false.
bool IsInterfaceOf(EFI_HANDLE Controller, EFI_HANDLE Child) {
  const auto Found = gNetwork->Controllers.find(Controller);
  if (Found == gNetwork->Controllers.end()) return false;
  const auto& Nics = Found->second->Nics;
  return std::any_of(Nics.begin(), Nics.end(), [&](const auto& Nic) { return Nic->Handle() == Child; });
}

EFI_STATUS EFIAPI GetDriverName(EFI_COMPONENT_NAME_PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  if (Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  const char16_t* Text = NameIn(DRIVER_NAMES, Language, true);
  if (Text == nullptr) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Text);
  return EFI_SUCCESS;
}

// Three cases: no child names the controller, one of its own interfaces names the interface, and
// any other child or an unmanaged controller gives EFI_UNSUPPORTED.
EFI_STATUS EFIAPI GetControllerName(EFI_COMPONENT_NAME_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child,
                                    const CHAR8* Language, CHAR16** Name) {
  if (Controller == nullptr || Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  const bool Interface = Child != nullptr && IsInterfaceOf(Controller, Child);
  if (!Interface && !Manages(Controller, Child)) return EFI_UNSUPPORTED;
  const char16_t* Text = NameIn(Interface ? INTERFACE_NAMES : CONTROLLER_NAMES, Language, true);
  if (Text == nullptr) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Text);
  return EFI_SUCCESS;
}

}  // namespace

// Builds the driver under a unique_ptr and gives up that ownership only after everything is
// installed, so an early return frees the record. *Image is written on success only.
EFI_STATUS InstallNetworkDriver(EFI_HANDLE* Image) {
  auto Driver = std::make_unique<NETWORK_DRIVER>();
  EFI_STATUS Status = Driver->Image.Install({u"SampleNetworkDxe", NETWORK_FILE, "Tessel/HostFirmware/SampleNetworkDxe.pdb"});
  if (EFI_ERROR(Status)) return Status;
  const EFI_HANDLE Handle = Driver->Image.Handle();
  // Must be set before Name1 takes its c_str() and stay unchanged afterwards, since the protocol
  // keeps that raw pointer.
  Driver->Languages = LanguageList(DRIVER_NAMES, true);
  // The driver's image handle serves both as the image and as the handle that carries the binding.
  Driver->Binding = {Supported, Start, Stop, 0x0A, Handle, Handle};
  Driver->Name1 = {GetDriverName, GetControllerName, Driver->Languages.c_str()};
  InitializeSampleServices(&Driver->Services, Manages);
  const std::vector<PROTOCOL_ENTRY> Protocols = {
      {&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding},
      {&EFI_COMPONENT_NAME_PROTOCOL::GUID, &Driver->Name1},
      {&EFI_DRIVER_CONFIGURATION_PROTOCOL::GUID, &Driver->Services.Configuration1},
      {&EFI_DRIVER_CONFIGURATION2_PROTOCOL::GUID, &Driver->Services.Configuration2},
      {&EFI_DRIVER_DIAGNOSTICS_PROTOCOL::GUID, &Driver->Services.Diagnostics1},
      {&EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::GUID, &Driver->Services.Diagnostics2}};
  Status = Driver->Image.InstallDriver(Protocols);
  if (EFI_ERROR(Status)) return Status;
  if (Image != nullptr) *Image = Handle;
  // The installed protocols point into this object. Releasing it keeps the address, and the
  // uninstall step below becomes its owner. Start and Stop use gNetwork without a null check, so
  // no controller may be connected before this line.
  gNetwork = Driver.release();
  // The lambda takes a copy of the list because the local one ends with this function; the
  // interface pointers in it still lead into *gNetwork.
  AtUninstall([Protocols] {
    // The inner function names one controller that is still managed, or null when none is left. It
    // reads the map anew at each call, so it follows the entries that Stop erases.
    gNetwork->Image.UninstallDriver(Protocols, [] {
      return gNetwork->Controllers.empty() ? nullptr : gNetwork->Controllers.begin()->first;
    });
    // Last, because both the protocol tables and the controller map are in use until
    // UninstallDriver returns.
    delete gNetwork;
    gNetwork = nullptr;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
