// USB messaging nodes: USB, UsbClass and its class names, UsbWwid.
#include "devpath/node_table.h"

// The node check comes before the first write, so a false return adds nothing to the writer.
bool UsbToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Usb = NodeAs<USB_DEVICE_PATH>(Node);
  if (Usb == nullptr) return false;
  Writer.Open(u"USB");
  Writer.Hex(Usb->ParentPortNumber);
  Writer.Hex(Usb->InterfaceNumber);
  Writer.Close();
  return true;
}

EFI_STATUS UsbFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Usb = Builder.New<USB_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_USB_DP);
  if (Usb == nullptr) return Builder.Status();
  // The getters report nothing here: a missing argument gives 0, and a malformed one also gives 0
  // but marks the reader failed, which Finish turns into an error. USB() therefore builds port 0,
  // interface 0, while a third argument is refused by Finish(2).
  Usb->ParentPortNumber = Arguments.U8(0);
  Usb->InterfaceNumber = Arguments.U8(1);
  return Arguments.Finish(2);
}

bool UsbClassToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Usb = NodeAs<USB_CLASS_DEVICE_PATH>(Node);
  if (Usb == nullptr) return false;
  const NODE_TEXT_ENTRY* Named = nullptr;
  if (Writer.AllowShortcuts) {
    // The application-specific class is named per subclass; the others per class.
    const UINT32 Key = Usb->DeviceClass == USB_CLASS_APPLICATION_SPECIFIC
                           ? (static_cast<UINT32>(Usb->DeviceSubClass) << 8) | USB_CLASS_APPLICATION_SPECIFIC
                           : Usb->DeviceClass;
    // The key must have the layout that UsbNamedClassFromText unpacks from Entry.Parameter: class
    // in the low byte, subclass in the byte above. Application-specific subclass 2 gives 0x200 |
    // USB_CLASS_APPLICATION_SPECIFIC.
    Named = FindNamedRow(UsbNamedClassFromText, Key, nullptr);
  }
  Writer.Open(Named != nullptr ? Named->Name : u"UsbClass");
  Writer.Hex(Usb->VendorId);
  Writer.Hex(Usb->ProductId);
  // What the name already implies is left out, so that positions match the reader of that name:
  // five arguments for UsbClass, four for a class name, three when the name fixes the subclass
  // too.
  if (Named == nullptr) Writer.Hex(Usb->DeviceClass);
  if (Named == nullptr || Usb->DeviceClass != USB_CLASS_APPLICATION_SPECIFIC) Writer.Hex(Usb->DeviceSubClass);
  Writer.Hex(Usb->DeviceProtocol);
  Writer.Close();
  return true;
}

// Left-out identifiers match any device: 0xFFFF for the vendor and product,
// 0xFF for class, subclass and protocol.
EFI_STATUS UsbClassFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Usb = Builder.New<USB_CLASS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP);
  if (Usb == nullptr) return Builder.Status();
  Usb->VendorId = Arguments.U16(0, 0xFFFF);
  Usb->ProductId = Arguments.U16(1, 0xFFFF);
  Usb->DeviceClass = Arguments.U8(2, 0xFF);
  Usb->DeviceSubClass = Arguments.U8(3, 0xFF);
  Usb->DeviceProtocol = Arguments.U8(4, 0xFF);
  return Arguments.Finish(5);
}

EFI_STATUS UsbNamedClassFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Usb = Builder.New<USB_CLASS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP);
  if (Usb == nullptr) return Builder.Status();
  Usb->VendorId = Arguments.U16(0, 0xFFFF);
  Usb->ProductId = Arguments.U16(1, 0xFFFF);
  Usb->DeviceClass = static_cast<UINT8>(Entry.Parameter & 0xFF);
  // The name supplies the subclass here, so the protocol moves up to argument 2 and a fourth
  // argument is refused.
  if (Usb->DeviceClass == USB_CLASS_APPLICATION_SPECIFIC) {
    Usb->DeviceSubClass = static_cast<UINT8>(Entry.Parameter >> 8);
    Usb->DeviceProtocol = Arguments.U8(2, 0xFF);
    return Arguments.Finish(3);
  }
  Usb->DeviceSubClass = Arguments.U8(2, 0xFF);
  Usb->DeviceProtocol = Arguments.U8(3, 0xFF);
  return Arguments.Finish(4);
}

bool UsbWwidToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN SerialSize = 0;
  const auto* Usb = NodeAtLeast<USB_WWID_DEVICE_PATH>(Node, &SerialSize);
  if (Usb == nullptr || SerialSize % sizeof(CHAR16) != 0) return false;
  const UINTN SerialLength = SerialSize / sizeof(CHAR16);
  // The node may sit at an odd address: the characters are copied out first.
  POOL_PTR<CHAR16> Serial = AllocateArray<CHAR16>(SerialLength + 1);
  if (!Serial) {
    // The failure is recorded in the writer, so the result is true; false is for data that this
    // form cannot express.
    Writer.MarkOutOfMemory();
    return true;
  }
  CopyMem(Serial.Get(), NodeData(Usb), SerialSize);
  // The serial is written in quotes, and a quote inside it would end the string early on reading;
  // such a serial has no text form.
  if (!IsPlainArgument16(Serial.Get(), SerialLength, true)) return false;
  Writer.Open(u"UsbWwid");
  Writer.Hex(Usb->VendorId);
  Writer.Hex(Usb->ProductId);
  Writer.Hex(Usb->InterfaceNumber);
  Writer.Chars(Serial.Get(), SerialLength, true);
  Writer.Close();
  return true;
}

EFI_STATUS UsbWwidFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // Read first because its length sizes the node. The quotes are already off and no terminator is
  // stored, so "AB" adds 4 bytes after the fixed fields.
  const CHAR16_VIEW Serial = Arguments.Text(3);
  auto* Usb = Builder.New<USB_WWID_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, Serial.Length * sizeof(CHAR16));
  if (Usb == nullptr) return Builder.Status();
  Usb->VendorId = Arguments.U16(0);
  Usb->ProductId = Arguments.U16(1);
  Usb->InterfaceNumber = Arguments.U16(2);
  if (Serial.Length != 0) CopyMem(NodeData(Usb), Serial.Data, Serial.Length * sizeof(CHAR16));
  return Arguments.Finish(4);
}
