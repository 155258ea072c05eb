/*
 * Implements a UEFI storage driver that manages the handles whose device path ends in a SATA or
 * USB node. InstallSampleDrivers publishes the protocols and asks the firmware to connect the
 * disks already there; the binding functions then do the work. Start records each disk and its
 * partitions in Disks and ChildNames, GetControllerName reads both maps through gDriver, and Stop
 * empties them again. The removal callback must disconnect the disks before it withdraws the
 * protocols and frees the driver, because Stop still needs the driver's maps and handle.
 */
#include "hostfw/devices/sample_drivers.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hostfw/devices/installer.h"
#include "hostfw/devices/path_nodes.h"
#include "hostfw/devices/utf8.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_binding.h"

namespace hostfw {

namespace {

// One started disk. Name is the buffer GetControllerName hands out, so it has to stay unchanged
// until Stop.
struct MANAGED_DISK {
  std::u16string Name;
  std::vector<EFI_HANDLE> Children;
};

// Binding must stay the first member: From turns a pointer to it into a pointer to the whole
// driver.
struct STORAGE_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  EFI_COMPONENT_NAME2_PROTOCOL ComponentName;
  EFI_HANDLE Handle = nullptr;
  // Both are node-based maps, so strings already handed out as names do not move when other disks
  // are started or stopped.
  std::map<EFI_HANDLE, MANAGED_DISK> Disks;
  std::map<EFI_HANDLE, std::u16string> ChildNames;
};

// The name functions reach the driver through this pointer, since ComponentName is not at the
// start of STORAGE_DRIVER and the cast in From would not work for it.
STORAGE_DRIVER* gDriver = nullptr;

// Gives nullptr for a handle without a device path. The result is the installed interface itself,
// so callers neither change nor free it.
const EFI_DEVICE_PATH_PROTOCOL* PathOf(EFI_HANDLE Handle) {
  VOID* Interface = nullptr;
  if (EFI_ERROR(BootServices()->HandleProtocol(Handle, &EFI_DEVICE_PATH_PROTOCOL::GUID, &Interface))) return nullptr;
  return static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Interface);
}

// The length is stored low byte first and covers the node's header too: bytes 0x12, 0x00 mean 18.
// The bytes are joined by hand because a node need not be aligned for a 16-bit read.
size_t NodeLength(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return static_cast<size_t>(Node->Length[0]) | (static_cast<size_t>(Node->Length[1]) << 8);
}

// Looks at the type alone, so the end of one instance in a multi-instance path stops a walk just
// as the end of the whole path does.
bool IsEnd(const EFI_DEVICE_PATH_PROTOCOL* Node) { return Node->Type == END_DEVICE_PATH_TYPE; }

const EFI_DEVICE_PATH_PROTOCOL* Next(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const UINT8*>(Node) + NodeLength(Node));
}

// The last node before the end, or nullptr for an empty path.
const EFI_DEVICE_PATH_PROTOCOL* LastNode(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  const EFI_DEVICE_PATH_PROTOCOL* Last = nullptr;
  for (; Path != nullptr && !IsEnd(Path); Path = Next(Path)) Last = Path;
  return Last;
}

// Bytes of the path before its end node; a 12-byte node followed by a 6-byte one gives 18. Unlike
// LastNode, it needs a path that is not null.
size_t BodySize(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  size_t Size = 0;
  for (; !IsEnd(Path); Path = Next(Path)) Size += NodeLength(Path);
  return Size;
}

// The disk name of a path ending in its SATA or USB node, or "" for others.
std::u16string DiskName(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // LastNode accepts the nullptr PathOf may return, so a handle without a path falls out here as
  // "not a disk".
  const EFI_DEVICE_PATH_PROTOCOL* Last = LastNode(Path);
  if (Last == nullptr || Last->Type != MESSAGING_DEVICE_PATH) return u"";
  // The length check keeps the copy below inside the node; the copy itself avoids reading fields
  // through a possibly unaligned pointer.
  if (Last->SubType == MSG_SATA_DP && NodeLength(Last) >= sizeof(SATA_NODE)) {
    SATA_NODE Sata;
    std::memcpy(&Sata, Last, sizeof(Sata));
    // HbaPortNumber 2 gives "SATA Disk 2". A non-empty result is also what marks a handle as a
    // disk for Supported and InstallSampleDrivers.
    return FromUtf8("SATA Disk " + std::to_string(Sata.HbaPortNumber));
  }
  if (Last->SubType == MSG_USB_DP && NodeLength(Last) >= sizeof(USB_NODE)) {
    USB_NODE Usb;
    std::memcpy(&Usb, Last, sizeof(Usb));
    return FromUtf8("USB Mass Storage " + std::to_string(Usb.ParentPortNumber));
  }
  return u"";
}

STORAGE_DRIVER* From(EFI_DRIVER_BINDING_PROTOCOL* This) { return reinterpret_cast<STORAGE_DRIVER*>(This); }

// Checks the path first, which opens nothing, and only then tries the open that Start will make.
// That open is closed again at once, so a successful test leaves the controller as it was.
EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  if (DiskName(PathOf(Controller)).empty()) return EFI_UNSUPPORTED;
  VOID* Interface = nullptr;
  // An open by driver is exclusive among drivers, so it fails here when another driver, or this
  // one, already manages the disk; that status goes back unchanged.
  EFI_STATUS Status = BootServices()->OpenProtocol(Controller, &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface,
                                                   From(This)->Handle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  (void)BootServices()->CloseProtocol(Controller, &EFI_BLOCK_IO_PROTOCOL::GUID, From(This)->Handle, Controller);
  return EFI_SUCCESS;
}

// The partitions of a disk: Block I/O handles whose path is the disk's path
// and one node more.
std::vector<EFI_HANDLE> FindPartitions(EFI_HANDLE Disk) {
  std::vector<EFI_HANDLE> Found;
  const EFI_DEVICE_PATH_PROTOCOL* DiskPath = PathOf(Disk);
  if (DiskPath == nullptr) return Found;
  const size_t DiskSize = BodySize(DiskPath);
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  // Nothing was allocated when this fails, so there is no buffer to free on this return.
  if (EFI_ERROR(
          BootServices()->LocateHandleBuffer(ByProtocol, &EFI_BLOCK_IO_PROTOCOL::GUID, nullptr, &Count, &Handles))) {
    return Found;
  }
  for (UINTN I = 0; I < Count; ++I) {
    const EFI_DEVICE_PATH_PROTOCOL* Path = PathOf(Handles[I]);
    // The size test drops paths no longer than the disk's, which also keeps the comparison below
    // within the path's own bytes.
    if (Handles[I] == Disk || Path == nullptr || BodySize(Path) <= DiskSize) continue;
    if (std::memcmp(Path, DiskPath, DiskSize) != 0) continue;
    // With the first DiskSize bytes equal, node boundaries match too, so this lands on the start
    // of a node. It is not the end node, as the path's body is longer than the disk's.
    const auto* Extra =
        reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const UINT8*>(Path) + DiskSize);
    // Exactly one extra node makes a direct child; a handle two nodes below the disk is passed
    // over.
    if (IsEnd(Next(Extra))) Found.push_back(Handles[I]);
  }
  (void)BootServices()->FreePool(Handles);
  return Found;
}

EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  STORAGE_DRIVER* Driver = From(This);
  VOID* Interface = nullptr;
  // This open is kept until Stop and is what marks the disk as managed. It comes before any
  // bookkeeping, so a refused start leaves no entry in Disks.
  EFI_STATUS Status = BootServices()->OpenProtocol(Controller, &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface, Driver->Handle,
                                                   Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  MANAGED_DISK& Disk = Driver->Disks[Controller];
  Disk.Name = DiskName(PathOf(Controller));
  for (EFI_HANDLE Child : FindPartitions(Controller)) {
    // Opening the disk on behalf of the child records the parent and child relation in the
    // firmware's handle database. A child that cannot be opened is left out without failing the
    // disk.
    if (EFI_ERROR(BootServices()->OpenProtocol(Controller, &EFI_BLOCK_IO_PROTOCOL::GUID, &Interface, Driver->Handle,
                                               Child, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER))) {
      continue;
    }
    Disk.Children.push_back(Child);
    // The number is the count after the push, so the first child of port 0 is "Partition 1 of SATA
    // Disk 0". Numbers follow the order of the handle buffer, and a skipped child leaves no gap.
    Driver->ChildNames[Child] = u"Partition " + FromUtf8(std::to_string(Disk.Children.size())) + u" of " + Disk.Name;
  }
  return EFI_SUCCESS;
}

// Undoes Start in reverse: the children's opens and names go first, then the disk's record, then
// the driver's own open. Names handed out for this disk are invalid afterwards.
EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN, EFI_HANDLE*) {
  STORAGE_DRIVER* Driver = From(This);
  auto Found = Driver->Disks.find(Controller);
  if (Found == Driver->Disks.end()) return EFI_DEVICE_ERROR;
  for (EFI_HANDLE Child : Found->second.Children) {
    (void)BootServices()->CloseProtocol(Controller, &EFI_BLOCK_IO_PROTOCOL::GUID, Driver->Handle, Child);
    Driver->ChildNames.erase(Child);
  }
  Driver->Disks.erase(Found);
  return BootServices()->CloseProtocol(Controller, &EFI_BLOCK_IO_PROTOCOL::GUID, Driver->Handle, Controller);
}

// Takes exactly "en"; a tag such as "en-US" does not match.
bool IsEnglish(const CHAR8* Language) { return Language != nullptr && std::strcmp(Language, "en") == 0; }

EFI_STATUS EFIAPI GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8* Language, CHAR16** Name) {
  if (Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  if (!IsEnglish(Language)) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(u"Host Storage Driver");
  return EFI_SUCCESS;
}

// A null Child asks for the disk's name, any other value for a partition's. The string stays the
// driver's and is valid only until Stop drops the disk.
EFI_STATUS EFIAPI GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child,
                                    const CHAR8* Language, CHAR16** Name) {
  if (Controller == nullptr || Language == nullptr || Name == nullptr) return EFI_INVALID_PARAMETER;
  if (!IsEnglish(Language)) return EFI_UNSUPPORTED;
  auto Disk = gDriver->Disks.find(Controller);
  if (Disk == gDriver->Disks.end()) return EFI_UNSUPPORTED;
  if (Child == nullptr) {
    *Name = const_cast<CHAR16*>(Disk->second.Name.c_str());
    return EFI_SUCCESS;
  }
  auto Partition = gDriver->ChildNames.find(Child);
  if (Partition == gDriver->ChildNames.end()) return EFI_UNSUPPORTED;
  *Name = const_cast<CHAR16*>(Partition->second.c_str());
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallSampleDrivers() {
  auto* Driver = new STORAGE_DRIVER{};
  // The two handle fields stay null for now, as the driver's handle exists only once the protocols
  // are installed.
  Driver->Binding = {Supported, Start, Stop, 0x10, nullptr, nullptr};
  Driver->ComponentName = {GetDriverName, GetControllerName, "en"};
  // The list is copied into the removal callback, so the same protocols are withdrawn that were
  // installed.
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding},
                                               {&EFI_COMPONENT_NAME2_PROTOCOL::GUID, &Driver->ComponentName}};
  EFI_STATUS Status = InstallProtocols(&Driver->Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Driver;
    return Status;
  }
  // Filled in before any disk is connected, so the binding is complete when the firmware starts
  // calling it.
  Driver->Binding.ImageHandle = Driver->Handle;
  Driver->Binding.DriverBindingHandle = Driver->Handle;
  gDriver = Driver;
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (!EFI_ERROR(
          BootServices()->LocateHandleBuffer(ByProtocol, &EFI_BLOCK_IO_PROTOCOL::GUID, nullptr, &Count, &Handles))) {
    for (UINTN I = 0; I < Count; ++I) {
      // The list handed to ConnectController ends with a null handle and names this driver as the
      // one to try first.
      EFI_HANDLE Drivers[] = {Driver->Handle, nullptr};
      if (!DiskName(PathOf(Handles[I])).empty()) {
        (void)BootServices()->ConnectController(Handles[I], Drivers, nullptr, FALSE);
      }
    }
    (void)BootServices()->FreePool(Handles);
  }
  // Captures by value, since the callback runs long after this function has returned.
  AtUninstall([Driver, Entries] {
    std::vector<EFI_HANDLE> Managed;
    // The handles are copied first because disconnecting leads to Stop, which erases from Disks
    // and would invalidate an iterator over it.
    for (const auto& Disk : Driver->Disks) Managed.push_back(Disk.first);
    for (EFI_HANDLE Disk : Managed) (void)BootServices()->DisconnectController(Disk, Driver->Handle, nullptr);
    // A disk the firmware did not disconnect is let go here.
    while (!Driver->Disks.empty()) (void)Stop(&Driver->Binding, Driver->Disks.begin()->first, 0, nullptr);
    (void)UninstallProtocols(Driver->Handle, Entries);
    // A later installation may have replaced gDriver; only a pointer to this driver is cleared.
    if (gDriver == Driver) gDriver = nullptr;
    delete Driver;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
