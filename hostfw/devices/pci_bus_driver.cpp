/*
 * Implements a UEFI bus driver as a set of callbacks the firmware calls. InstallPciBusDriver
 * publishes the driver binding and the two name protocols; connecting a root bridge then runs
 * Supported and Start, which probes configuration space and publishes a CHILD for each function
 * that answers. Stop takes the children down first and releases the bridge last. The callbacks
 * share the state behind gBus, whose Bridges map records the managed bridges and owns their
 * children, so gBus must be set before a bridge is connected and must outlive the last Stop.
 */
#include "hostfw/devices/pci_bus_driver.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "hostfw/devices/builtin_image.h"
#include "hostfw/devices/driver_names_table.h"
#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/pci_io_device.h"
#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/bus_driver_override.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"

namespace hostfw {

namespace {

constexpr EFI_GUID PCI_BUS_FILE = {0x93b80004, 0x9fb3, 0x11d4, {0x9a, 0x3a, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};

// Holds what is published for one PCI function. The installed protocols point into Io and
// Override, so a CHILD must stay alive at its address until they are uninstalled.
struct CHILD {
  PCI_IO_DEVICE Io;
  EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL Override;
  // Null when no driver image is registered for the function; ChildProtocols then leaves Override
  // off the handle.
  EFI_HANDLE OverrideImage = nullptr;
  NAMES Names;
};

struct BUS_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_COMPONENT_NAME2_PROTOCOL Name2;
  EFI_COMPONENT_NAME_PROTOCOL Name1;
  BUILT_IN_IMAGE Image;
  // Name2 and Name1 point into these strings, so they must not change while the protocols are
  // installed.
  std::string Languages2, Languages1;
  // Keyed by root bridge handle. An entry lives from Start to the Stop call without children, even
  // when no function was found, and unique_ptr keeps each CHILD in place while its vector grows or
  // shrinks.
  std::map<EFI_HANDLE, std::vector<std::unique_ptr<CHILD>>> Bridges;
  std::map<PCI_LOCATION, EFI_HANDLE> OptionRomDrivers;
};

// Null except between a successful InstallPciBusDriver and its uninstall callback; of the
// functions here only SetOptionRomDriver checks for that.
BUS_DRIVER* gBus = nullptr;

const NAMES DRIVER_NAMES = {{"en-US", "eng", u"PCI Bus Driver"}, {"fr-FR", "fra", u"Pilote de bus PCI"}};
const NAMES BRIDGE_NAMES = {{"en-US", "eng", u"PCI Root Bridge"}, {"fr-FR", "fra", u"Pont racine PCI"}};

// An option ROM as a PCI expansion ROM begins: the 55 AA signature and its
// size in 512-byte units.
std::vector<UINT8> OptionRomBytes() {
  std::vector<UINT8> Rom(512, 0);
  Rom[0] = 0x55;
  Rom[1] = 0xAA;
  // One unit of 512 bytes, matching the vector's size; the two must change together.
  Rom[2] = 1;
  return Rom;
}

NAMES FunctionNames(PCI_LOCATION Where) {
  char Text[32];
  // Bus 0, device 0x1F, function 3 gives "00:1F.3".
  std::snprintf(Text, sizeof(Text), "%02X:%02X.%X", Where.Bus, Where.Device, Where.Function);
  return {{"en-US", "eng", u"PCI Function " + FromUtf8(Text)}, {"fr-FR", "fra", u"Fonction PCI " + FromUtf8(Text)}};
}

// The caller starts with a null *DriverImage and passes back the last handle it got. Null yields
// OverrideImage, OverrideImage yields EFI_NOT_FOUND, and a handle this function did not return
// yields EFI_INVALID_PARAMETER.
EFI_STATUS EFIAPI GetOverrideDriver(EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL* This, EFI_HANDLE* DriverImage) {
  if (This == nullptr || DriverImage == nullptr) return EFI_INVALID_PARAMETER;
  // This points at the Override member inside a CHILD, so subtracting the member's offset recovers
  // the CHILD.
  CHILD* Child = reinterpret_cast<CHILD*>(reinterpret_cast<UINT8*>(This) - offsetof(CHILD, Override));
  // One driver: after it, the walk ends.
  if (*DriverImage == nullptr && Child->OverrideImage != nullptr) {
    *DriverImage = Child->OverrideImage;
    return EFI_SUCCESS;
  }
  return *DriverImage == Child->OverrideImage ? EFI_NOT_FOUND : EFI_INVALID_PARAMETER;
}

// Tests by really opening the root bridge by driver, then closes it so that Start can make the
// same open. A controller that lacks the protocol, or that a driver already holds, fails with
// OpenProtocol's own status.
EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  VOID* Interface = nullptr;
  EFI_STATUS Status = BootServices()->OpenProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, &Interface,
                                                   This->DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  (void)BootServices()->CloseProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, This->DriverBindingHandle,
                                      Controller);
  return EFI_SUCCESS;
}

// Reads the vendor ID of every function of every bus the bridge decodes.
std::vector<PCI_LOCATION> Enumerate(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge) {
  // The full range stands when the bridge reports no resources or no bus descriptor.
  UINT64 FirstBus = 0, LastBus = 0xFF;
  VOID* Resources = nullptr;
  if (!EFI_ERROR(Bridge->Configuration(Bridge, &Resources)) && Resources != nullptr) {
    // The list carries no count: the walk ends at the first byte that is not a QWORD descriptor
    // tag.
    for (auto* D = static_cast<const UINT8*>(Resources); *D == ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR_TAG;
         D += sizeof(ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR)) {
      ACPI_QWORD_ADDRESS_SPACE_DESCRIPTOR Descriptor;
      std::memcpy(&Descriptor, D, sizeof(Descriptor));
      if (Descriptor.ResourceType == ACPI_ADDRESS_SPACE_TYPE_BUS) {
        FirstBus = Descriptor.RangeMinimum;
        LastBus = Descriptor.RangeMaximum;
      }
    }
  }
  std::vector<PCI_LOCATION> Found;
  // Bus is 64 bits wide, so it can step past 0xFF and end the loop where a UINT8 would wrap to 0.
  // Buses 0 to 0x3F cost 64 * 32 * 8 = 16384 reads.
  for (UINT64 Bus = FirstBus; Bus <= LastBus && Bus <= 0xFF; ++Bus) {
    for (UINT8 Device = 0; Device < 32; ++Device) {
      // Functions 1 to 7 are probed even when function 0 is absent.
      for (UINT8 Function = 0; Function < 8; ++Function) {
        UINT16 Vendor = 0xFFFF;
        if (EFI_ERROR(Bridge->Pci.Read(Bridge, EfiPciWidthUint16, EfiPciAddress(Bus, Device, Function, 0), 1, &Vendor)) ||
            Vendor == 0xFFFF) {
          continue;
        }
        Found.push_back({static_cast<UINT8>(Bus), Device, Function});
      }
    }
  }
  return Found;
}

// Start installs this list and Stop removes it, so both must build the same one: DevicePath and
// OverrideImage may not change while the child is installed.
std::vector<PROTOCOL_ENTRY> ChildProtocols(CHILD& Child) {
  std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_PCI_IO_PROTOCOL::GUID, &Child.Io.Protocol},
                                         {&EFI_DEVICE_PATH_PROTOCOL::GUID, Child.Io.DevicePath.data()}};
  if (Child.OverrideImage != nullptr) {
    Entries.push_back({&EFI_BUS_SPECIFIC_DRIVER_OVERRIDE_PROTOCOL::GUID, &Child.Override});
  }
  return Entries;
}

EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  VOID* Interface = nullptr;
  EFI_STATUS Status = Bs->OpenProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, &Interface,
                                       This->DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  auto* Bridge = static_cast<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*>(Interface);
  VOID* BridgePath = nullptr;
  (void)Bs->HandleProtocol(Controller, &EFI_DEVICE_PATH_PROTOCOL::GUID, &BridgePath);
  // Creates the entry that marks the bridge as managed for Stop and NamesOf.
  auto& Children = gBus->Bridges[Controller];
  for (PCI_LOCATION Where : Enumerate(Bridge)) {
    auto Child = std::make_unique<CHILD>();
    auto Rom = gBus->OptionRomDrivers.find(Where);
    // This choice decides two things together: whether the child gets ROM bytes and whether it
    // gets the override protocol.
    Child->OverrideImage = Rom == gBus->OptionRomDrivers.end() ? nullptr : Rom->second;
    InitializePciIo(&Child->Io, Bridge, Where, Child->OverrideImage != nullptr ? OptionRomBytes() : std::vector<UINT8>());
    // Must precede ChildProtocols, which takes the address of these bytes.
    Child->Io.DevicePath = PATH_BUILDER()
                               .Append(static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(BridgePath))
                               .Pci(Where.Device, Where.Function)
                               .Finish();
    Child->Override.GetDriver = GetOverrideDriver;
    Child->Names = FunctionNames(Where);
    // A function that cannot be published is skipped; the others still appear and Start still
    // succeeds.
    if (EFI_ERROR(InstallProtocols(&Child->Io.Handle, ChildProtocols(*Child)))) continue;
    // Records the child as a user of the root bridge, which is how the firmware finds the children
    // to stop when the bridge is disconnected. Interface is overwritten here, but Bridge was taken
    // from it earlier. On failure the protocols come off before Child is freed, since they point
    // into it.
    if (EFI_ERROR(Bs->OpenProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, &Interface,
                                   This->DriverBindingHandle, Child->Io.Handle,
                                   EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER))) {
      (void)UninstallProtocols(Child->Io.Handle, ChildProtocols(*Child));
      continue;
    }
    Children.push_back(std::move(Child));
  }
  return EFI_SUCCESS;
}

// Called with child handles to remove those children, then with ChildCount 0 to let go of the
// bridge itself.
EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN ChildCount,
                       EFI_HANDLE* ChildHandles) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  auto Found = gBus->Bridges.find(Controller);
  if (Found == gBus->Bridges.end()) return EFI_DEVICE_ERROR;
  if (ChildCount == 0) {
    // Frees any CHILD still in the entry, so the children must have been stopped before.
    gBus->Bridges.erase(Found);
    return Bs->CloseProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, This->DriverBindingHandle,
                             Controller);
  }
  EFI_STATUS Result = EFI_SUCCESS;
  auto& Children = Found->second;
  for (UINTN I = 0; I < ChildCount; ++I) {
    for (auto It = Children.begin(); It != Children.end(); ++It) {
      if ((*It)->Io.Handle != ChildHandles[I]) continue;
      (void)Bs->CloseProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, This->DriverBindingHandle,
                              ChildHandles[I]);
      // The child's open of the bridge is closed before this point, so a refused uninstall has to
      // open it again to restore the link.
      if (EFI_ERROR(UninstallProtocols(ChildHandles[I], ChildProtocols(**It)))) {
        // A driver kept the function: it stays our child.
        VOID* Interface = nullptr;
        (void)Bs->OpenProtocol(Controller, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, &Interface,
                               This->DriverBindingHandle, ChildHandles[I], EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
        // The loop goes on, so one busy child does not keep the others from being removed.
        Result = EFI_DEVICE_ERROR;
      } else {
        // Invalidates It; the break below leaves the loop before it is used again.
        Children.erase(It);
      }
      break;
    }
  }
  return Result;
}

// The bridge itself, or one of its functions (as Child).
const NAMES* NamesOf(EFI_HANDLE Controller, EFI_HANDLE Child) {
  // Null means this driver does not manage the pair, which GetControllerName reports as
  // EFI_UNSUPPORTED. A child's names live only as long as its CHILD.
  auto Found = gBus->Bridges.find(Controller);
  if (Found == gBus->Bridges.end()) return nullptr;
  if (Child == nullptr) return &BRIDGE_NAMES;
  for (const auto& Each : Found->second) {
    if (Each->Io.Handle == Child) return &Each->Names;
  }
  return nullptr;
}

// PROTOCOL only gives the function the signature each protocol expects; ISO selects the
// three-letter language codes of Component Name 1.
template <typename PROTOCOL, bool ISO>
EFI_STATUS EFIAPI GetDriverName(PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  if (Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  const char16_t* Text = NameIn(DRIVER_NAMES, Language, ISO);
  if (Text == nullptr) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Text);
  return EFI_SUCCESS;
}

template <typename PROTOCOL, bool ISO>
EFI_STATUS EFIAPI GetControllerName(PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child, const CHAR8* Language,
                                    CHAR16** Name) {
  if (Controller == nullptr || Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  const NAMES* Names = NamesOf(Controller, Child);
  if (Names == nullptr) return EFI_UNSUPPORTED;
  const char16_t* Text = NameIn(*Names, Language, ISO);
  if (Text == nullptr) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Text);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallPciBusDriver() {
  auto Driver = std::make_unique<BUS_DRIVER>();
  EFI_STATUS Status = Driver->Image.Install({u"PciBusDxe", PCI_BUS_FILE, "Tessel/HostFirmware/PciBusDxe.pdb"});
  if (EFI_ERROR(Status)) return Status;
  const EFI_HANDLE Handle = Driver->Image.Handle();
  Driver->Languages2 = LanguageList(DRIVER_NAMES, false);
  Driver->Languages1 = LanguageList(DRIVER_NAMES, true);
  Driver->Binding = {Supported, Start, Stop, 0x10, Handle, Handle};
  Driver->Name2 = {GetDriverName<EFI_COMPONENT_NAME2_PROTOCOL, false>,
                   GetControllerName<EFI_COMPONENT_NAME2_PROTOCOL, false>, Driver->Languages2.c_str()};
  Driver->Name1 = {GetDriverName<EFI_COMPONENT_NAME_PROTOCOL, true>,
                   GetControllerName<EFI_COMPONENT_NAME_PROTOCOL, true>, Driver->Languages1.c_str()};
  const std::vector<PROTOCOL_ENTRY> Protocols = {{&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding},
                                                 {&EFI_COMPONENT_NAME2_PROTOCOL::GUID, &Driver->Name2},
                                                 {&EFI_COMPONENT_NAME_PROTOCOL::GUID, &Driver->Name1}};
  Status = Driver->Image.InstallDriver(Protocols);
  if (EFI_ERROR(Status)) return Status;
  // Only the pointer changes hands, so the addresses already installed stay valid. From here the
  // uninstall callback owns the object.
  gBus = Driver.release();
  AtUninstall([Protocols] {
    // Stopping every bridge first lets the children go with their drivers.
    gBus->Image.UninstallDriver(Protocols,
                                [] { return gBus->Bridges.empty() ? nullptr : gBus->Bridges.begin()->first; });
    // Must come last: Protocols and the Stop calls made during the uninstall both reach into this
    // object.
    delete gBus;
    gBus = nullptr;
  });
  return EFI_SUCCESS;
}

// Takes effect when Start next enumerates the function; a child that already exists keeps what it
// has. Without an installed driver the call does nothing.
void SetOptionRomDriver(PCI_LOCATION Function, EFI_HANDLE DriverImage) {
  if (gBus != nullptr) gBus->OptionRomDrivers[Function] = DriverImage;
}

}  // namespace hostfw
