// A USB device by its string descriptors: manufacturer, product, serial.
#include "platform/runtime/protocol_lookup.h"
#include "platform/uefi/protocols/usb_io.h"
#include "portico/bootlib/boot_description.h"
#include "portico/bootlib/description_text.h"

namespace {

constexpr UINT16 LANGUAGE_ENGLISH_US = 0x0409;

// The string of that index, or nullptr (index 0 means the device has none).
CHAR16* UsbString(EFI_USB_IO_PROTOCOL* Usb, UINT8 Index) {
  CHAR16* Text = nullptr;
  // Just US English is asked for, so a device without strings in that language is treated as
  // having none.
  if (Index == 0 || EFI_ERROR(Usb->UsbGetStringDescriptor(Usb, LANGUAGE_ENGLISH_US, Index, &Text))) return nullptr;
  return Text;
}

}  // namespace

// Reads the device descriptor for the three string indexes, fetches the strings and joins them
// with spaces into one text. A handle without USB I/O, a failed descriptor read or a failed append
// gives nullptr.
CHAR16* DescribeUsbDevice(EFI_HANDLE Handle) {
  STATUS_OR<EFI_USB_IO_PROTOCOL*> Usb = HandleProtocolOf<EFI_USB_IO_PROTOCOL>(Handle);
  if (Usb.IsError()) return nullptr;
  EFI_USB_DEVICE_DESCRIPTOR Device = {};
  if (EFI_ERROR(Usb.Value()->UsbGetDeviceDescriptor(Usb.Value(), &Device))) return nullptr;
  // The USB driver allocates the strings from pool and leaves freeing them to the caller, which
  // the owning pointers do on each way out.
  POOL_PTR<CHAR16> Manufacturer(UsbString(Usb.Value(), Device.StrManufacturer));
  POOL_PTR<CHAR16> Product(UsbString(Usb.Value(), Device.StrProduct));
  POOL_PTR<CHAR16> Serial(UsbString(Usb.Value(), Device.StrSerialNumber));
  // One string is enough for a description; without any, the text would be nothing but the two
  // separating blanks.
  if (!Manufacturer && !Product && !Serial) return nullptr;
  STRING_BUILDER Text;
  if (!Text.TryAppend(Manufacturer.Get()) || !Text.TryAppendChar(u' ') || !Text.TryAppend(Product.Get()) ||
      !Text.TryAppendChar(u' ') || !Text.TryAppend(Serial.Get())) {
    return nullptr;
  }
  // The separators are added whichever strings are present, so the raw text can have blanks at its
  // ends or two in a row.
  return TidyResult(Text);
}
