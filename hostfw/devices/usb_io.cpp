/*
 * Presents a disk as a USB mass-storage stick that can be queried but not used for transfers.
 * InstallUsbMassStorageIo allocates one object per disk, fills its protocol table and publishes it
 * on the disk's existing handle. The descriptor functions build their answers on each call from
 * constants, and only the device descriptor depends on the object, through its port. The device,
 * configuration, interface and endpoint answers describe one another, so a change to the number of
 * endpoints has to be made in all of them.
 */
#include "hostfw/devices/usb_io.h"

#include <cstring>
#include <string>

#include "hostfw/devices/installer.h"
#include "platform/uefi/protocols/usb_io.h"

namespace hostfw {

namespace {

// USB Mass Storage Class Specification Overview 1.4, 2 and 3.
constexpr UINT8 MASS_STORAGE_CLASS = 0x08;
constexpr UINT8 SCSI_TRANSPARENT_SUBCLASS = 0x06;
constexpr UINT8 BULK_ONLY_PROTOCOL = 0x50;
// The string descriptors a stick names itself with, in US English.
constexpr UINT8 MANUFACTURER_STRING = 1;
constexpr UINT8 PRODUCT_STRING = 2;
constexpr UINT8 SERIAL_STRING = 3;
constexpr UINT16 LANGUAGE_ENGLISH_US = 0x0409;

// Protocol has to stay the first member: From turns the protocol pointer a caller passes in back
// into the whole object by a plain cast.
struct USB_MASS_STORAGE {
  EFI_USB_IO_PROTOCOL Protocol;
  UINT8 Port;
};

USB_MASS_STORAGE* From(EFI_USB_IO_PROTOCOL* This) { return reinterpret_cast<USB_MASS_STORAGE*>(This); }

// The transfer functions refuse the request without touching the data. Those with a Status
// argument also report a stall there, for callers that look at the USB result and not only at the
// returned status; Status may be null.
EFI_STATUS EFIAPI ControlTransfer(EFI_USB_IO_PROTOCOL*, EFI_USB_DEVICE_REQUEST*, EFI_USB_DATA_DIRECTION, UINT32, VOID*,
                                  UINTN, UINT32* Status) {
  if (Status != nullptr) *Status = EFI_USB_ERR_STALL;
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI BulkTransfer(EFI_USB_IO_PROTOCOL*, UINT8, VOID*, UINTN*, UINTN, UINT32* Status) {
  if (Status != nullptr) *Status = EFI_USB_ERR_STALL;
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI AsyncInterruptTransfer(EFI_USB_IO_PROTOCOL*, UINT8, BOOLEAN, UINTN, UINTN,
                                         EFI_ASYNC_USB_TRANSFER_CALLBACK, VOID*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI SyncInterruptTransfer(EFI_USB_IO_PROTOCOL*, UINT8, VOID*, UINTN*, UINTN, UINT32* Status) {
  if (Status != nullptr) *Status = EFI_USB_ERR_STALL;
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI IsochronousTransfer(EFI_USB_IO_PROTOCOL*, UINT8, VOID*, UINTN, UINT32* Status) {
  if (Status != nullptr) *Status = EFI_USB_ERR_STALL;
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI AsyncIsochronousTransfer(EFI_USB_IO_PROTOCOL*, UINT8, VOID*, UINTN, EFI_ASYNC_USB_TRANSFER_CALLBACK,
                                           VOID*) {
  return EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI GetDeviceDescriptor(EFI_USB_IO_PROTOCOL* This, EFI_USB_DEVICE_DESCRIPTOR* Descriptor) {
  if (This == nullptr || Descriptor == nullptr) return EFI_INVALID_PARAMETER;
  *Descriptor = {};
  Descriptor->Length = sizeof(EFI_USB_DEVICE_DESCRIPTOR);
  Descriptor->DescriptorType = 1;
  // Binary-coded decimal: 0x0200 is USB 2.0.
  Descriptor->BcdUSB = 0x0200;
  Descriptor->MaxPacketSize0 = 64;
  Descriptor->IdVendor = 0x1d6b;
  // The port makes the product number differ between sticks whose strings are the same: port 3
  // gives 0x0103. The largest port, 255, gives 0x01FF, so the sum fits in 16 bits.
  Descriptor->IdProduct = static_cast<UINT16>(0x0100 + From(This)->Port);
  Descriptor->StrManufacturer = MANUFACTURER_STRING;
  Descriptor->StrProduct = PRODUCT_STRING;
  Descriptor->StrSerialNumber = SERIAL_STRING;
  Descriptor->NumConfigurations = 1;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetConfigDescriptor(EFI_USB_IO_PROTOCOL* This, EFI_USB_CONFIG_DESCRIPTOR* Descriptor) {
  if (This == nullptr || Descriptor == nullptr) return EFI_INVALID_PARAMETER;
  *Descriptor = {};
  Descriptor->Length = sizeof(EFI_USB_CONFIG_DESCRIPTOR);
  Descriptor->DescriptorType = 2;
  // The length of the whole configuration as a device would send it: with the standard's
  // descriptor sizes, 9 + 9 + 2 * 7 = 32 bytes.
  Descriptor->TotalLength = sizeof(EFI_USB_CONFIG_DESCRIPTOR) + sizeof(EFI_USB_INTERFACE_DESCRIPTOR) +
                            2 * sizeof(EFI_USB_ENDPOINT_DESCRIPTOR);
  Descriptor->NumInterfaces = 1;
  Descriptor->ConfigurationValue = 1;
  // Only the bit that USB requires to be set: the device is powered by the bus and has no remote
  // wakeup.
  Descriptor->Attributes = 0x80;
  // Counted in units of 2 mA, so this is 100 mA.
  Descriptor->MaxPower = 50;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetInterfaceDescriptor(EFI_USB_IO_PROTOCOL* This, EFI_USB_INTERFACE_DESCRIPTOR* Descriptor) {
  if (This == nullptr || Descriptor == nullptr) return EFI_INVALID_PARAMETER;
  *Descriptor = {};
  // The fields not set here, such as the interface number and the alternate setting, stay zero
  // from the reset above.
  Descriptor->Length = sizeof(EFI_USB_INTERFACE_DESCRIPTOR);
  Descriptor->DescriptorType = 4;
  Descriptor->NumEndpoints = 2;
  Descriptor->InterfaceClass = MASS_STORAGE_CLASS;
  Descriptor->InterfaceSubClass = SCSI_TRANSPARENT_SUBCLASS;
  Descriptor->InterfaceProtocol = BULK_ONLY_PROTOCOL;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetEndpointDescriptor(EFI_USB_IO_PROTOCOL* This, UINT8 Index,
                                        EFI_USB_ENDPOINT_DESCRIPTOR* Descriptor) {
  if (This == nullptr || Descriptor == nullptr) return EFI_INVALID_PARAMETER;
  // Index counts from zero and has to agree with NumEndpoints, which is 2.
  if (Index > 1) return EFI_NOT_FOUND;
  *Descriptor = {};
  Descriptor->Length = sizeof(EFI_USB_ENDPOINT_DESCRIPTOR);
  Descriptor->DescriptorType = 5;
  // Bit 7 of the address gives the direction and the low bits the endpoint number: 0x81 is
  // endpoint 1 in, 0x02 is endpoint 2 out.
  Descriptor->EndpointAddress = Index == 0 ? 0x81 : 0x02;  // bulk in, bulk out
  // Transfer type 2 is bulk, and 512 bytes is the packet size of a bulk endpoint at high speed.
  Descriptor->Attributes = 0x02;
  Descriptor->MaxPacketSize = 512;
  return EFI_SUCCESS;
}

// Every stick is of one batch: two of them name themselves alike.
EFI_STATUS EFIAPI GetStringDescriptor(EFI_USB_IO_PROTOCOL* This, UINT16 LangId, UINT8 StringId, CHAR16** String) {
  if (This == nullptr || String == nullptr) return EFI_INVALID_PARAMETER;
  if (LangId != LANGUAGE_ENGLISH_US) return EFI_NOT_FOUND;
  const char16_t* Text = StringId == MANUFACTURER_STRING ? u"Tessel"
                         : StringId == PRODUCT_STRING    ? u"USB Flash Disk"
                         : StringId == SERIAL_STRING     ? u"TSU00001"
                                                         : nullptr;
  // This includes string 0, which on a real device holds the language table; here that comes from
  // GetSupportedLanguages.
  if (Text == nullptr) return EFI_NOT_FOUND;
  // Counts bytes and includes the terminator: "TSU00001" takes (8 + 1) * 2 = 18.
  const UINTN Size = (std::char_traits<char16_t>::length(Text) + 1) * sizeof(char16_t);
  void* Copy = nullptr;
  // The caller gets a pool copy of its own to release with FreePool, so the literal itself cannot
  // be handed out.
  if (EFI_ERROR(BootServices()->AllocatePool(EfiBootServicesData, Size, &Copy))) return EFI_OUT_OF_RESOURCES;
  std::memcpy(Copy, Text, Size);
  *String = static_cast<CHAR16*>(Copy);
  return EFI_SUCCESS;
}
// Hands out a static table that the caller must not free. Size is in bytes, so one language gives
// 2.
EFI_STATUS EFIAPI GetSupportedLanguages(EFI_USB_IO_PROTOCOL*, UINT16** Table, UINT16* Size) {
  if (Table == nullptr || Size == nullptr) return EFI_INVALID_PARAMETER;
  static UINT16 Languages[] = {LANGUAGE_ENGLISH_US};
  *Table = Languages;
  *Size = sizeof(Languages);
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI PortReset(EFI_USB_IO_PROTOCOL*) { return EFI_SUCCESS; }

}  // namespace

EFI_STATUS InstallUsbMassStorageIo(EFI_HANDLE DiskHandle, UINT8 Port) {
  auto* Device = new USB_MASS_STORAGE{};
  Device->Port = Port;
  // The functions are matched to the table's members by position, so their order must follow the
  // protocol's declaration.
  Device->Protocol = {ControlTransfer,
                      BulkTransfer,
                      AsyncInterruptTransfer,
                      SyncInterruptTransfer,
                      IsochronousTransfer,
                      AsyncIsochronousTransfer,
                      GetDeviceDescriptor,
                      GetConfigDescriptor,
                      GetInterfaceDescriptor,
                      GetEndpointDescriptor,
                      GetStringDescriptor,
                      GetSupportedLanguages,
                      PortReset};
  const std::vector<PROTOCOL_ENTRY> Entries = {{&EFI_USB_IO_PROTOCOL::GUID, &Device->Protocol}};
  // A local copy, because InstallProtocols takes the handle by address; the callback below keeps
  // its value.
  EFI_HANDLE Handle = DiskHandle;
  const EFI_STATUS Status = InstallProtocols(&Handle, Entries);
  if (EFI_ERROR(Status)) {
    delete Device;
    return Status;
  }
  // Entries points into Device, so the protocol is removed before the object is freed.
  AtUninstall([Handle, Device, Entries] {
    (void)UninstallProtocols(Handle, Entries);
    delete Device;
  });
  return EFI_SUCCESS;
}

}  // namespace hostfw
