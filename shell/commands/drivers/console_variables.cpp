/*
 * Connects the devices named by device paths that are stored in global firmware variables.
 * ConnectFromVariable reads one variable, validates it, splits it into instances and sends each
 * either to the USB host controllers or along its own path. ConnectConsoleVariables repeats this
 * for a fixed list of names. One connected instance makes a variable a success, but one failed
 * variable makes the whole list a failure.
 */
#include "shell/commands/drivers/console_variables.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/pci_io.h"
#include "platform/uefi/protocols/pci_root_bridge_io.h"
#include "shell/lib/driver_relations.h"
#include "shell/lib/protocol_peek.h"

namespace {

constexpr UINT8 MSG_USB_CLASS_DP = 15;
constexpr UINT8 MSG_USB_WWID_DP = 16;
constexpr UINT8 PCI_CLASS_SERIAL = 0x0C;
constexpr UINT8 PCI_SUBCLASS_USB = 0x03;

// Only the first node decides; later nodes are not looked at.
bool IsUsbShortForm(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return DevicePathType(Path) == MESSAGING_DEVICE_PATH &&
         (DevicePathSubType(Path) == MSG_USB_CLASS_DP || DevicePathSubType(Path) == MSG_USB_WWID_DP);
}

// A short-form path names no controller: every USB host controller is
// offered it, once the root bridges have made their PCI functions.
bool ConnectUsbShortForm(EFI_DEVICE_PATH_PROTOCOL* Instance) {
  POOL_PTR<EFI_HANDLE> Bridges(GetHandleList(&EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::GUID));
  for (UINTN I = 0; Bridges && Bridges[I] != nullptr; ++I) {
    (void)gBS->ConnectController(Bridges[I], nullptr, nullptr, FALSE);
  }
  bool Connected = false;
  // This list must be taken after the bridges are connected, or the PCI functions they have just
  // produced would be absent from it.
  POOL_PTR<EFI_HANDLE> Functions(GetHandleList(&EFI_PCI_IO_PROTOCOL::GUID));
  for (UINTN I = 0; Functions && Functions[I] != nullptr; ++I) {
    auto* PciIo = PeekProtocol<EFI_PCI_IO_PROTOCOL>(Functions[I]);
    UINT8 Class[3] = {};
    // Three bytes from configuration offset 9 are the programming interface, the subclass and the
    // base class, in that order. A USB host controller therefore has 0x03 in Class[1] and 0x0C in
    // Class[2]; the interface byte is not compared.
    if (PciIo == nullptr || EFI_ERROR(PciIo->Pci.Read(PciIo, EfiPciIoWidthUint8, 9, 3, Class))) continue;
    if (Class[2] != PCI_CLASS_SERIAL || Class[1] != PCI_SUBCLASS_USB) continue;
    if (!EFI_ERROR(gBS->ConnectController(Functions[I], nullptr, Instance, FALSE))) Connected = true;
  }
  return Connected;
}

// Connects the handle the path leads to, then the next one the connect made,
// until the path is used up or no step gets further.
bool ConnectAlongPath(EFI_DEVICE_PATH_PROTOCOL* Instance) {
  EFI_HANDLE Previous = nullptr;
  for (;;) {
    EFI_DEVICE_PATH_PROTOCOL* Remaining = Instance;
    EFI_HANDLE Handle = nullptr;
    // LocateDevicePath finds the deepest existing handle on the path and moves Remaining past the
    // nodes it covers. Each round starts again from Instance, because the last connect may have
    // made a deeper handle.
    if (EFI_ERROR(gBS->LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::GUID, &Remaining, &Handle))) return false;
    // The same handle twice means the last connect made nothing deeper on this path; without this
    // test the loop could run forever.
    if (Handle == Previous) return false;
    if (EFI_ERROR(gBS->ConnectController(Handle, nullptr, Remaining, FALSE))) return false;
    if (IsDevicePathEnd(Remaining)) return true;
    Previous = Handle;
  }
}

// The first call has no buffer and only asks for the size, so EFI_BUFFER_TOO_SMALL is the expected
// answer. If the variable grows before the second call, that call fails and its status goes to the
// caller.
EFI_STATUS ReadVariable(const CHAR16* Name, POOL_PTR<UINT8>* Data, UINTN* Size) {
  *Size = 0;
  EFI_STATUS Status = gRT->GetVariable(const_cast<CHAR16*>(Name), const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE),
                                       nullptr, Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_UNSUPPORTED;
  Data->Reset(static_cast<UINT8*>(AllocateZeroPool(*Size)));
  if (!*Data) return EFI_OUT_OF_RESOURCES;
  return gRT->GetVariable(const_cast<CHAR16*>(Name), const_cast<EFI_GUID*>(&EFI_GLOBAL_VARIABLE), nullptr, Size,
                          Data->Get());
}

}  // namespace

EFI_STATUS ConnectFromVariable(const CHAR16* Name) {
  POOL_PTR<UINT8> Data;
  UINTN Size = 0;
  EFI_STATUS Status = ReadVariable(Name, &Data, &Size);
  if (EFI_ERROR(Status)) return Status;
  if (Size == 0) return EFI_UNSUPPORTED;
  // A variable is outside input: its instances are walked only while the
  // bytes still form a device path inside the variable.
  const auto* Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Data.Get());
  if (EFI_ERROR(ValidateDevicePath(Path, Size))) return EFI_UNSUPPORTED;
  bool Connected = false;
  while (Path != nullptr) {
    UINTN InstanceSize = 0;
    // Each call returns one instance as a copy to be freed and moves Path to the next, or to null
    // after the last.
    DEVICE_PATH_PTR Instance(GetNextDevicePathInstance(&Path, &InstanceSize));
    if (!Instance) break;
    // The connect stands left of the || so that it runs for every instance; with Connected first,
    // the instances after a success would be skipped.
    Connected = (IsUsbShortForm(Instance.Get()) ? ConnectUsbShortForm(Instance.Get()) : ConnectAlongPath(Instance.Get())) ||
                Connected;
  }
  return Connected ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS ConnectConsoleVariables() {
  static constexpr const CHAR16* NAMES[] = {u"ConInDev", u"ConOutDev", u"ErrOutDev", u"ErrOut", u"ConIn", u"ConOut"};
  EFI_STATUS Result = EFI_SUCCESS;
  for (const CHAR16* Name : NAMES) {
    const EFI_STATUS Status = ConnectFromVariable(Name);
    // A later success does not clear a failure: if ErrOut fails and ConOut then connects, the
    // result is still the error.
    if (EFI_ERROR(Status)) Result = Status;
  }
  return Result;
}
