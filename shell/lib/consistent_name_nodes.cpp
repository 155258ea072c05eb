/*
 * Turns one device path node into its part of a consistent device name: the numbers or hexadecimal
 * text that tell apart devices of the same kind, and where possible the media type. The node's
 * type picks a serialiser, which copies the packed node into a local record and appends chosen
 * fields in a fixed order. False means that an append failed; a node that is too short or of an
 * unhandled kind adds nothing and still gives true. Name->Media is carried from node to node, so
 * earlier nodes influence later ones.
 */
#include "shell/lib/consistent_name_nodes.h"

#include "devpath/devpath.h"
#include "platform/runtime/firmware.h"
#include "platform/uefi/protocols/usb_io.h"
#include "shell/lib/formatter.h"

namespace {

// USB mass storage: the interface class and the subclasses that tell the media
// (USB Mass Storage Class Specification Overview 1.4, 2).
constexpr UINT8 USB_MASS_STORE_CLASS = 0x08;
constexpr UINT8 USB_MASS_STORE_8020I = 0x02;
constexpr UINT8 USB_MASS_STORE_UFI = 0x04;
constexpr UINT8 USB_MASS_STORE_8070I = 0x05;
constexpr UINT8 USB_MASS_STORE_SCSI = 0x06;

// Nodes are packed records at any offset: copy one out before reading it, and
// only when the node is long enough to hold the layout.
template <typename NODE>
bool ReadNode(const EFI_DEVICE_PATH_PROTOCOL* Node, NODE* Record) {
  // A node longer than the layout passes, and only its leading bytes are copied. On false Record
  // is left unset, so callers must not read it.
  if (DevicePathNodeLength(Node) < sizeof(NODE)) return false;
  CopyMem(Record, Node, sizeof(NODE));
  return true;
}

// Writes the bytes in memory order without separators: 0x0A, 0xFF becomes "0aff".
bool AppendBytes(CONSISTENT_NAME_TEXT* Name, const UINT8* Bytes, UINTN Count) {
  // Two hexadecimal digits per byte; the longest caller passes 32 bytes.
  CHAR16 Hex[2 * 32 + 1];
  UINTN Length = 0;
  for (UINTN I = 0; I < Count && I < 32; ++I) {
    // Length counts characters but FormatText takes the space in bytes. The buffer is 130 bytes;
    // after three input bytes Length is 6 and 118 bytes remain.
    Length += FormatText(Hex + Length, sizeof(Hex) - Length * sizeof(CHAR16), u"%02x", Bytes[I]);
  }
  return Name->AppendHexText(CHAR16_VIEW(Hex, Length));
}

bool AppendGuid(CONSISTENT_NAME_TEXT* Name, const EFI_GUID& Guid) {
  // A GUID prints as 36 characters, so it fits with its NUL.
  CHAR16 Text[40];
  const UINTN Length = FormatText(Text, sizeof(Text), u"%g", &Guid);
  return Name->AppendHexText(CHAR16_VIEW(Text, Length));
}

// The media type the USB I/O of the device reports for a mass-storage
// interface, or OTHER when it has none or is something else.
CONSISTENT_MEDIA UsbMassStorageMedia(const EFI_DEVICE_PATH_PROTOCOL* DevicePath) {
  // LocateDevicePath moves the pointer it is given past the part it matched, so it works on a
  // copy. It finds the handle with USB I/O nearest to the end of the path, which need not be the
  // path's own handle.
  EFI_DEVICE_PATH_PROTOCOL* Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(DevicePath);
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_USB_IO_PROTOCOL::GUID, &Remaining, &Handle))) {
    return CONSISTENT_MEDIA::OTHER;
  }
  VOID* Interface = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Handle, &EFI_USB_IO_PROTOCOL::GUID, &Interface))) return CONSISTENT_MEDIA::OTHER;
  auto* UsbIo = static_cast<EFI_USB_IO_PROTOCOL*>(Interface);
  EFI_USB_INTERFACE_DESCRIPTOR Descriptor = {};
  if (EFI_ERROR(UsbIo->UsbGetInterfaceDescriptor(UsbIo, &Descriptor))) return CONSISTENT_MEDIA::OTHER;
  // The subclass numbers have these meanings only within the mass-storage class, so the class is
  // tested first.
  if (Descriptor.InterfaceClass != USB_MASS_STORE_CLASS) return CONSISTENT_MEDIA::OTHER;
  switch (Descriptor.InterfaceSubClass) {
    case USB_MASS_STORE_8020I:
      return CONSISTENT_MEDIA::CD_ROM;
    case USB_MASS_STORE_UFI:
    case USB_MASS_STORE_8070I:
      return CONSISTENT_MEDIA::FLOPPY;
    case USB_MASS_STORE_SCSI:
      return CONSISTENT_MEDIA::HARD_DISK;
    default:
      return CONSISTENT_MEDIA::OTHER;
  }
}

bool SerialiseAcpi(const EFI_DEVICE_PATH_PROTOCOL* Node, CONSISTENT_NAME_TEXT* Name) {
  ACPI_HID_DEVICE_PATH Acpi;
  // Only the floppy controller id PNP0604 matters here; any other ACPI device leaves both the name
  // and the media as they were.
  if (!ReadNode(Node, &Acpi) || Acpi.HID != EisaPnpId(0x0604)) return true;
  Name->Media = CONSISTENT_MEDIA::FLOPPY;
  return Name->AppendNumber(Acpi.UID);
}

// Shared by messaging and media vendor nodes. The GUID is appended for both; the SAS fields follow
// only when the GUID marks the node as SAS and it is long enough to hold them. A short SAS node
// therefore contributes its GUID alone.
bool SerialiseVendor(const EFI_DEVICE_PATH_PROTOCOL* Node, CONSISTENT_NAME_TEXT* Name) {
  VENDOR_DEVICE_PATH Vendor;
  if (!ReadNode(Node, &Vendor)) return true;
  if (!AppendGuid(Name, Vendor.Guid)) return false;
  SAS_DEVICE_PATH Sas;
  if (CompareMem(&Vendor.Guid, &DEVICE_PATH_SAS_GUID, sizeof(EFI_GUID)) != 0 || !ReadNode(Node, &Sas)) return true;
  return Name->AppendNumber(Sas.SasAddress) && Name->AppendNumber(Sas.Lun) && Name->AppendNumber(Sas.DeviceTopology) &&
         Name->AppendNumber(Sas.RelativeTargetPort);
}

// DevicePath is the whole path that Node belongs to; only the USB case needs it, to find the
// device and ask for its media.
bool SerialiseMessaging(const EFI_DEVICE_PATH_PROTOCOL* Node, const EFI_DEVICE_PATH_PROTOCOL* DevicePath,
                        CONSISTENT_NAME_TEXT* Name) {
  switch (DevicePathSubType(Node)) {
    case MSG_ATAPI_DP: {
      ATAPI_DEVICE_PATH Atapi;
      // Folds channel and drive into one number from 0 to 3: secondary channel (1) and slave (1)
      // give 1 * 2 + 1 = 3.
      return !ReadNode(Node, &Atapi) || Name->AppendNumber(Atapi.PrimarySecondary * 2u + Atapi.SlaveMaster);
    }
    case MSG_SCSI_DP: {
      SCSI_DEVICE_PATH Scsi;
      // A node too short for its layout makes the left side true, so nothing is appended and Scsi
      // is never read. The other one-line cases work the same way.
      return !ReadNode(Node, &Scsi) || (Name->AppendNumber(Scsi.Pun) && Name->AppendNumber(Scsi.Lun));
    }
    case MSG_FIBRECHANNEL_DP: {
      FIBRECHANNEL_DEVICE_PATH Fibre;
      return !ReadNode(Node, &Fibre) || (Name->AppendNumber(Fibre.WWN) && Name->AppendNumber(Fibre.Lun));
    }
    case MSG_1394_DP: {
      F1394_DEVICE_PATH F1394;
      if (!ReadNode(Node, &F1394)) return true;
      // A 64-bit value has at most 16 hexadecimal digits, which fit with the NUL.
      CHAR16 Text[20];
      const UINTN Length = FormatText(Text, sizeof(Text), u"%lx", F1394.Guid);
      return Name->AppendHexText(CHAR16_VIEW(Text, Length));
    }
    case MSG_USB_DP: {
      USB_DEVICE_PATH Usb;
      if (!ReadNode(Node, &Usb)) return true;
      if (!Name->AppendNumber(Usb.ParentPortNumber) || !Name->AppendNumber(Usb.InterfaceNumber)) return false;
      // Asked only while no media is known, so a type set by an earlier node stands. A failed
      // query leaves OTHER and does not fail the name.
      if (Name->Media == CONSISTENT_MEDIA::OTHER) Name->Media = UsbMassStorageMedia(DevicePath);
      return true;
    }
    case MSG_I2O_DP: {
      I2O_DEVICE_PATH I2o;
      return !ReadNode(Node, &I2o) || Name->AppendNumber(I2o.Tid);
    }
    case MSG_INFINIBAND_DP: {
      INFINIBAND_DEVICE_PATH Infiniband;
      if (!ReadNode(Node, &Infiniband)) return true;
      return AppendBytes(Name, Infiniband.PortGid, sizeof(Infiniband.PortGid)) &&
             Name->AppendNumber(Infiniband.ServiceId) && Name->AppendNumber(Infiniband.TargetPortId) &&
             Name->AppendNumber(Infiniband.DeviceId);
    }
    case MSG_VENDOR_DP:
      return SerialiseVendor(Node, Name);
    case MSG_MAC_ADDR_DP: {
      MAC_ADDR_DEVICE_PATH Mac;
      if (!ReadNode(Node, &Mac)) return true;
      // Interface types 0 and 1 use a 6-byte address. For others the whole 32-byte field is taken,
      // padding included, which is also the most AppendBytes can hold.
      return AppendBytes(Name, Mac.MacAddress, Mac.IfType < 2 ? 6 : 32);
    }
    case MSG_IPV4_DP: {
      IPV4_DEVICE_PATH Ip;
      if (!ReadNode(Node, &Ip)) return true;
      return AppendBytes(Name, Ip.LocalIpAddress, 4) && Name->AppendNumber(Ip.LocalPort) &&
             AppendBytes(Name, Ip.RemoteIpAddress, 4) && Name->AppendNumber(Ip.RemotePort);
    }
    case MSG_IPV6_DP: {
      IPV6_DEVICE_PATH Ip;
      if (!ReadNode(Node, &Ip)) return true;
      return AppendBytes(Name, Ip.LocalIpAddress, 16) && Name->AppendNumber(Ip.LocalPort) &&
             AppendBytes(Name, Ip.RemoteIpAddress, 16) && Name->AppendNumber(Ip.RemotePort);
    }
    case MSG_UART_DP: {
      UART_DEVICE_PATH Uart;
      if (!ReadNode(Node, &Uart)) return true;
      return Name->AppendNumber(Uart.BaudRate) && Name->AppendNumber(Uart.DataBits) &&
             Name->AppendNumber(Uart.Parity) && Name->AppendNumber(Uart.StopBits);
    }
    case MSG_DEVICE_LOGICAL_UNIT_DP: {
      DEVICE_LOGICAL_UNIT_DEVICE_PATH Unit;
      return !ReadNode(Node, &Unit) || Name->AppendNumber(Unit.Lun);
    }
    case MSG_SATA_DP: {
      SATA_DEVICE_PATH Sata;
      if (!ReadNode(Node, &Sata)) return true;
      return Name->AppendNumber(Sata.HBAPortNumber) && Name->AppendNumber(Sata.PortMultiplierPortNumber) &&
             Name->AppendNumber(Sata.Lun);
    }
    default:
      // iSCSI and every other messaging node identify no position.
      return true;
  }
}

bool SerialiseMedia(const EFI_DEVICE_PATH_PROTOCOL* Node, CONSISTENT_NAME_TEXT* Name) {
  switch (DevicePathSubType(Node)) {
    case MEDIA_HARDDRIVE_DP: {
      HARDDRIVE_DEVICE_PATH Partition;
      if (!ReadNode(Node, &Partition)) return true;
      // A partition suggests a hard disk only when nothing better is known: a USB device already
      // recognised as FLOPPY keeps that type.
      if (Name->Media == CONSISTENT_MEDIA::OTHER) Name->Media = CONSISTENT_MEDIA::HARD_DISK;
      return Name->AppendNumber(Partition.PartitionNumber);
    }
    case MEDIA_CDROM_DP: {
      CDROM_DEVICE_PATH CdRom;
      if (!ReadNode(Node, &CdRom)) return true;
      // Unlike a partition, a CD-ROM node replaces whatever media was set before.
      Name->Media = CONSISTENT_MEDIA::CD_ROM;
      return Name->AppendNumber(CdRom.BootEntry);
    }
    case MEDIA_VENDOR_DP:
      return SerialiseVendor(Node, Name);
    default:
      return true;
  }
}

}  // namespace

// Handles a single node; the caller walks the path. Nodes should be passed in path order with the
// same Name, since both the text and the choice of media depend on what came before.
bool SerialiseConsistentNode(const EFI_DEVICE_PATH_PROTOCOL* Node, const EFI_DEVICE_PATH_PROTOCOL* DevicePath,
                             CONSISTENT_NAME_TEXT* Name) {
  switch (DevicePathType(Node)) {
    case ACPI_DEVICE_PATH:
      // Other ACPI subtypes, such as the expanded form, have a different layout and are passed
      // over without being read.
      return DevicePathSubType(Node) != ACPI_DP || SerialiseAcpi(Node, Name);
    case MESSAGING_DEVICE_PATH:
      return SerialiseMessaging(Node, DevicePath, Name);
    case MEDIA_DEVICE_PATH:
      return SerialiseMedia(Node, Name);
    default:
      // PCI and the other hardware nodes are already in the table position.
      return true;
  }
}
