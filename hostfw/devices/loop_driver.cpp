/*
 * Installs a sample driver that puts a loop into the firmware's handle graph: it manages USB
 * controllers and declares a PCI root bridge, normally their ancestor, to be their child.
 * Supported picks controllers by class code, Start opens PCI I/O once as driver and once on behalf
 * of the bridge, and Stop closes the two in reverse order. The map behind gLoop tells Stop which
 * bridge Start used.
 */
#include "hostfw/devices/loop_driver.h"

#include <map>
#include <memory>
#include <vector>

#include "hostfw/devices/builtin_image.h"
#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/driver_binding.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"

namespace hostfw {

namespace {

constexpr EFI_GUID LOOP_FILE = {0x5f0a9c3e, 0x8d21, 0x4b67, {0x9e, 0x14, 0x2a, 0x7c, 0x63, 0xd8, 0x01, 0xfb}};

struct LOOP_DRIVER {
  EFI_DRIVER_BINDING_PROTOCOL Binding;
  BUILT_IN_IMAGE Image;
  std::map<EFI_HANDLE, EFI_HANDLE> Loops;  // controller -> the root bridge it names
};

// Set once the driver is installed and null again after uninstalling. Start and Stop reach the map
// through it.
LOOP_DRIVER* gLoop = nullptr;

// Reads configuration bytes 0x0A and 0x0B, subclass and base class: 0x0C with 0x03 is a serial bus
// controller for USB. The programming interface byte is not read, so UHCI and xHCI both pass. A
// failed read counts as no USB.
bool IsUsb(EFI_PCI_IO_PROTOCOL* PciIo) {
  UINT8 Class[2] = {};
  return !EFI_ERROR(PciIo->Pci.Read(PciIo, EfiPciIoWidthUint8, 0x0A, 2, Class)) && Class[1] == 0x0C &&
         Class[0] == 0x03;
}

// Takes the first handle reported, or nullptr if there is none. The handle buffer is allocated by
// the firmware and freed here.
EFI_HANDLE RootBridge() {
  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(BootServices()->LocateHandleBuffer(ByProtocol, &EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID, nullptr, &Count,
                                                   &Handles))) {
    return nullptr;
  }
  EFI_HANDLE First = Count == 0 ? nullptr : Handles[0];
  (void)BootServices()->FreePool(Handles);
  return First;
}

EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  VOID* Interface = nullptr;
  // Opening BY_DRIVER also finds out whether another driver holds the controller. It is closed
  // again before returning, or the same open in Start would fail.
  EFI_STATUS Status = BootServices()->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface,
                                                   This->DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  const bool Usb = IsUsb(static_cast<EFI_PCI_IO_PROTOCOL*>(Interface));
  (void)BootServices()->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
  return Usb ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL*) {
  EFI_BOOT_SERVICES* Bs = BootServices();
  // Looked up before anything is opened, so a missing bridge needs no cleanup.
  EFI_HANDLE Bridge = RootBridge();
  if (Bridge == nullptr) return EFI_UNSUPPORTED;
  VOID* Interface = nullptr;
  EFI_STATUS Status = Bs->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle,
                                       Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(Status)) return Status;
  // Passing Bridge as the controller handle is what records it as a child of Controller. If this
  // fails, the first open is undone.
  Status = Bs->OpenProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, &Interface, This->DriverBindingHandle, Bridge,
                            EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
    return Status;
  }
  // No entry is overwritten: a second Start on the same controller already fails at the BY_DRIVER
  // open.
  gLoop->Loops[Controller] = Bridge;
  return EFI_SUCCESS;
}

// Its "child" is no child of its own making, so it is released here whether
// the firmware names it or not.
EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, UINTN, EFI_HANDLE*) {
  auto Found = gLoop->Loops.find(Controller);
  // A controller without an entry has nothing open, so stopping it succeeds.
  if (Found == gLoop->Loops.end()) return EFI_SUCCESS;
  (void)BootServices()->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle,
                                      Found->second);
  gLoop->Loops.erase(Found);
  return BootServices()->CloseProtocol(Controller, &EFI_PCI_IO_PROTOCOL::GUID, This->DriverBindingHandle, Controller);
}

}  // namespace

EFI_STATUS InstallLoopDriver() {
  auto Driver = std::make_unique<LOOP_DRIVER>();
  // Until release() below, the unique_ptr frees the driver on an early return.
  EFI_STATUS Status = Driver->Image.Install({u"SampleLoopDxe", LOOP_FILE, "Tessel/HostFirmware/SampleLoopDxe.pdb"});
  if (EFI_ERROR(Status)) return Status;
  EFI_HANDLE Handle = Driver->Image.Handle();
  // ConnectController tries higher versions first, so 0x01 puts this driver behind those with a
  // larger one. The image handle serves as the binding handle too.
  Driver->Binding = {Supported, Start, Stop, 0x01, Handle, Handle};
  const std::vector<PROTOCOL_ENTRY> Protocols = {{&EFI_DRIVER_BINDING_PROTOCOL::GUID, &Driver->Binding}};
  Status = Driver->Image.InstallDriver(Protocols);
  if (EFI_ERROR(Status)) return Status;
  gLoop = Driver.release();
  AtUninstall([Protocols] {
    // The callback names a controller still held, or nullptr when none is left. Stop erases
    // entries from the same map, so gLoop must stay alive until UninstallDriver returns.
    gLoop->Image.UninstallDriver(Protocols,
                                 [] { return gLoop->Loops.empty() ? nullptr : gLoop->Loops.begin()->first; });
    delete gLoop;
    gLoop = nullptr;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
