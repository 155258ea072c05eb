/*
 * Ties the type and subtype of device path nodes to their text names and to the functions that
 * convert each way. Writing a node starts from its type pair in FindNodeWriter, reading starts
 * from a name in FindNodeReader, and FindNamedRow goes back from a reader and its parameter or
 * GUID to the row that holds the name. The searches scan one constant table from the top and
 * return the first match, so row order counts wherever two rows answer the same question.
 * NODE_BUILDER's allocation step, which sizes a new node and records why it failed, stands beside
 * them.
 */
#include "devpath/node_table.h"

// Size is the fixed part of the node, header included, and Extra the variable part behind it. The
// builder holds the node and the caller only borrows the pointer, which is at the node's header,
// not at its data. Another call replaces the held node, so a pointer from an earlier call must not
// be used after it.
UINT8* NODE_BUILDER::NewBytes(UINT8 Type, UINT8 SubType, UINTN Size, UINTN Extra) {
  // Comparing against the remainder keeps Size + Extra from being formed before it is known to fit
  // the 16-bit node length. With Size 20, Extra may be at most 65515. This relies on Size itself
  // not exceeding 0xFFFF, or the subtraction would wrap.
  if (Extra > 0xFFFF - Size) {
    Status_ = EFI_INVALID_PARAMETER;
    return nullptr;
  }
  Node_.Reset(CreateDeviceNode(Type, SubType, Size + Extra));
  // CreateDeviceNode also gives nullptr for a length below a header, which would be reported here
  // as lack of memory, so Size has to cover at least the header.
  if (!Node_) {
    Status_ = EFI_OUT_OF_RESOURCES;
    return nullptr;
  }
  return reinterpret_cast<UINT8*>(Node_.Get());
}

namespace {

// Puts the subclass above the class byte so that names sharing the application-specific class 0xFE
// still get different parameters: subclass 1 gives 0x1FE, 2 gives 0x2FE and 3 gives 0x3FE. The
// other named USB classes have only the class byte, such as 0x08.
constexpr UINT32 UsbApplication(UINT32 SubClass) { return (SubClass << 8) | USB_CLASS_APPLICATION_SPECIFIC; }

// Columns: type, subtype, name, writer, reader, then the parameter or GUID that tells apart rows
// sharing a reader. A row without a writer is a further name for reading; its type pair is written
// through the row that has one, as PciRoot is through Acpi. Give a type pair one writer only, and
// keep names distinct even when case is ignored, because a later duplicate would never be found.
// The closing 0, 0 rows are reached by name alone, and their parameter carries the node type or
// says that the arguments supply it.
constexpr NODE_TEXT_ENTRY NODE_TABLE[] = {
    {HARDWARE_DEVICE_PATH, HW_PCI_DP, u"Pci", PciToText, PciFromText, 0, nullptr},
    {HARDWARE_DEVICE_PATH, HW_PCCARD_DP, u"PcCard", PcCardToText, PcCardFromText, 0, nullptr},
    {HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, u"MemoryMapped", MemoryMappedToText, MemoryMappedFromText, 0, nullptr},
    {HARDWARE_DEVICE_PATH, HW_VENDOR_DP, u"VenHw", VendorToText, VendorFromText, 0, nullptr},
    {HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, u"Ctrl", ControllerToText, ControllerFromText, 0, nullptr},
    {HARDWARE_DEVICE_PATH, HW_BMC_DP, u"BMC", BmcToText, BmcFromText, 0, nullptr},

    {ACPI_DEVICE_PATH, ACPI_DP, u"Acpi", AcpiToText, AcpiFromText, 0, nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, u"PciRoot", nullptr, AcpiNamedFromText, EisaPnpId(0x0A03), nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, u"PcieRoot", nullptr, AcpiNamedFromText, EisaPnpId(0x0A08), nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, u"Floppy", nullptr, AcpiNamedFromText, EisaPnpId(0x0604), nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, u"Keyboard", nullptr, AcpiNamedFromText, EisaPnpId(0x0301), nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, u"Serial", nullptr, AcpiNamedFromText, EisaPnpId(0x0501), nullptr},
    {ACPI_DEVICE_PATH, ACPI_DP, u"ParallelPort", nullptr, AcpiNamedFromText, EisaPnpId(0x0401), nullptr},
    {ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, u"AcpiEx", AcpiExToText, AcpiExFromText, 0, nullptr},
    {ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, u"AcpiExp", nullptr, AcpiExpFromText, 0, nullptr},
    {ACPI_DEVICE_PATH, ACPI_ADR_DP, u"AcpiAdr", AcpiAdrToText, AcpiAdrFromText, 0, nullptr},

    {MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, u"Ata", AtaToText, AtaFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SCSI_DP, u"Scsi", ScsiToText, ScsiFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP, u"Fibre", FibreToText, FibreFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP, u"FibreEx", FibreExToText, FibreExFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_1394_DP, u"I1394", I1394ToText, I1394FromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_DP, u"USB", UsbToText, UsbFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_I2O_DP, u"I2O", I2oToText, I2oFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, u"Infiniband", InfinibandToText, InfinibandFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"VenMsg", MessagingVendorToText, VendorFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"VenPcAnsi", nullptr, VendorNamedFromText, 0, &DEVICE_PATH_PC_ANSI_GUID},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"VenVt100", nullptr, VendorNamedFromText, 0, &DEVICE_PATH_VT_100_GUID},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"VenVt100Plus", nullptr, VendorNamedFromText, 0,
     &DEVICE_PATH_VT_100_PLUS_GUID},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"VenUtf8", nullptr, VendorNamedFromText, 0, &DEVICE_PATH_VT_UTF8_GUID},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"DebugPort", nullptr, VendorNamedFromText, 0,
     &DEVICE_PATH_DEBUGPORT_GUID},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"UartFlowCtrl", nullptr, UartFlowControlFromText, 0,
     &DEVICE_PATH_UART_FLOW_CONTROL_GUID},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"SAS", nullptr, SasFromText, 0, &DEVICE_PATH_SAS_GUID},
    {MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, u"MAC", MacToText, MacFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_IPV4_DP, u"IPv4", Ipv4ToText, Ipv4FromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_IPV6_DP, u"IPv6", Ipv6ToText, Ipv6FromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_UART_DP, u"Uart", UartToText, UartFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbClass", UsbClassToText, UsbClassFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbAudio", nullptr, UsbNamedClassFromText, 0x01, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbCDCControl", nullptr, UsbNamedClassFromText, 0x02, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbHID", nullptr, UsbNamedClassFromText, 0x03, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbImage", nullptr, UsbNamedClassFromText, 0x06, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbPrinter", nullptr, UsbNamedClassFromText, 0x07, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbMassStorage", nullptr, UsbNamedClassFromText, 0x08, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbHub", nullptr, UsbNamedClassFromText, 0x09, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbCDCData", nullptr, UsbNamedClassFromText, 0x0A, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbSmartCard", nullptr, UsbNamedClassFromText, 0x0B, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbVideo", nullptr, UsbNamedClassFromText, 0x0E, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbDiagnostic", nullptr, UsbNamedClassFromText, 0xDC, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbWireless", nullptr, UsbNamedClassFromText, 0xE0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbDeviceFirmwareUpdate", nullptr, UsbNamedClassFromText,
     UsbApplication(1), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbIrdaBridge", nullptr, UsbNamedClassFromText, UsbApplication(2),
     nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, u"UsbTestAndMeasurement", nullptr, UsbNamedClassFromText,
     UsbApplication(3), nullptr},
    {MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, u"UsbWwid", UsbWwidToText, UsbWwidFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP, u"Unit", UnitToText, UnitFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SATA_DP, u"Sata", SataToText, SataFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, u"iSCSI", IscsiToText, IscsiFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_VLAN_DP, u"Vlan", VlanToText, VlanFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SASEX_DP, u"SasEx", SasExToText, SasExFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, u"NVMe", NvmeToText, NvmeFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_URI_DP, u"Uri", UriToText, UriFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_UFS_DP, u"UFS", UfsToText, UfsFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_SD_DP, u"SD", SlotToText, SlotFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_EMMC_DP, u"eMMC", SlotToText, SlotFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP, u"Bluetooth", BluetoothToText, BluetoothFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, u"BluetoothLE", BluetoothLeToText, BluetoothLeFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_WIFI_DP, u"Wi-Fi", WifiToText, WifiFromText, 0, nullptr},
    {MESSAGING_DEVICE_PATH, MSG_DNS_DP, u"Dns", DnsToText, DnsFromText, 0, nullptr},

    {MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, u"HD", HardDriveToText, HardDriveFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, u"CDROM", CdromToText, CdromFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, u"VenMedia", VendorToText, VendorFromText, 0, nullptr},
    // A file path has no name: any node text that is not Name(...) is one.
    {MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, u"", FilePathToText, nullptr, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_PROTOCOL_DP, u"Media", GuidNodeToText, GuidNodeFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, u"FvFile", GuidNodeToText, GuidNodeFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, u"Fv", GuidNodeToText, GuidNodeFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP, u"Offset", OffsetToText, OffsetFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, u"RamDisk", RamDiskToText, RamDiskFromText, 0, nullptr},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, u"VirtualDisk", nullptr, RamDiskNamedFromText, 0,
     &RAM_DISK_VIRTUAL_DISK_GUID},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, u"VirtualCD", nullptr, RamDiskNamedFromText, 0, &RAM_DISK_VIRTUAL_CD_GUID},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, u"PersistentVirtualDisk", nullptr, RamDiskNamedFromText, 0,
     &RAM_DISK_PERSISTENT_VIRTUAL_DISK_GUID},
    {MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, u"PersistentVirtualCD", nullptr, RamDiskNamedFromText, 0,
     &RAM_DISK_PERSISTENT_VIRTUAL_CD_GUID},

    {BBS_DEVICE_PATH, BBS_BBS_DP, u"BBS", BbsToText, BbsFromText, 0, nullptr},

    {0, 0, u"Path", nullptr, GenericFromText, GENERIC_TYPE_FROM_ARGUMENTS, nullptr},
    {0, 0, u"HardwarePath", nullptr, GenericFromText, HARDWARE_DEVICE_PATH, nullptr},
    {0, 0, u"AcpiPath", nullptr, GenericFromText, ACPI_DEVICE_PATH, nullptr},
    {0, 0, u"Msg", nullptr, GenericFromText, MESSAGING_DEVICE_PATH, nullptr},
    {0, 0, u"MediaPath", nullptr, GenericFromText, MEDIA_DEVICE_PATH, nullptr},
    {0, 0, u"BbsPath", nullptr, GenericFromText, BBS_DEVICE_PATH, nullptr},
};

}  // namespace

// Finds the row that writes a binary node; nullptr means that the table has no named form for this
// type pair.
const NODE_TEXT_ENTRY* FindNodeWriter(UINT8 Type, UINT8 SubType) {
  for (const NODE_TEXT_ENTRY& Entry : NODE_TABLE) {
    // Testing the writer first passes over the reading-only names. It also keeps a node of type 0
    // and subtype 0 from matching the generic rows, which would hand the caller a row with nothing
    // to call.
    if (Entry.ToText != nullptr && Entry.Type == Type && Entry.SubType == SubType) return &Entry;
  }
  return nullptr;
}

// Finds the row for a node name in any letter case, so "pciroot" gives the PciRoot row. nullptr
// means the name is unknown.
const NODE_TEXT_ENTRY* FindNodeReader(CHAR16_VIEW Name) {
  // The file path row has an empty name, which an empty Name would equal. It has no reader either,
  // so the search below would skip it as well.
  if (Name.IsEmpty()) return nullptr;
  for (const NODE_TEXT_ENTRY& Entry : NODE_TABLE) {
    // The whole row is returned, not just the reader, because shared readers differ by row:
    // PciRoot and PcieRoot both use AcpiNamedFromText and are told apart only by Parameter.
    if (Entry.FromText != nullptr && EqualsIgnoringCase(Name, Entry.Name)) return &Entry;
  }
  return nullptr;
}

// The reverse search, from a value to its special name. UsbNamedClassFromText with parameter 0x08
// and no GUID gives UsbMassStorage, while 0x04 has no row and gives nullptr, leaving the caller
// without a special name.
const NODE_TEXT_ENTRY* FindNamedRow(NODE_FROM_TEXT Reader, UINT32 Parameter, const EFI_GUID* Guid) {
  for (const NODE_TEXT_ENTRY& Entry : NODE_TABLE) {
    // The reader selects the family of names. UartFlowCtrl and SAS have readers of their own, so
    // searching with VendorNamedFromText does not find them even when their GUID is passed.
    if (Entry.FromText != Reader) continue;
    // A GUID, when given, decides alone and Parameter is ignored; it is compared by value, so it
    // need not be the table's own object. Rows without a GUID are ruled out before the
    // dereference. Families told apart by GUID have Parameter 0 throughout, so a call for them
    // without a GUID and with 0 would return their first row, VenPcAnsi for VendorNamedFromText.
    if (Guid != nullptr ? (Entry.Guid != nullptr && *Entry.Guid == *Guid) : Entry.Parameter == Parameter) {
      return &Entry;
    }
  }
  return nullptr;
}
