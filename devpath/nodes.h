// Device-path node layouts (UEFI 2.10, 10.3). Nodes sit at any byte offset inside
// a path, so every layout is packed: fields are read and written through the
// struct, never through a pointer to a field.
#pragma once

#include "platform/uefi/protocols/device_path.h"

// Gives the byte-exact layouts, subtype codes and vendor GUIDs that the node readers and writers
// work with. Each struct starts with the four-byte protocol header, whose length field counts the
// whole node, header included. NodeAs accepts a node only when that length equals sizeof the
// struct, while NodeAtLeast takes whatever lies beyond sizeof as variable data, so a struct's size
// is part of how a node is recognised. The static_asserts stop the build when an edited field or
// lost packing would shift bytes that other firmware also reads.
#define DEVPATH_PACKED __attribute__((packed))

// Hardware subtypes (10.3.2).
constexpr UINT8 HW_PCI_DP = 0x01;
constexpr UINT8 HW_PCCARD_DP = 0x02;
constexpr UINT8 HW_MEMMAP_DP = 0x03;
constexpr UINT8 HW_VENDOR_DP = 0x04;
constexpr UINT8 HW_CONTROLLER_DP = 0x05;
constexpr UINT8 HW_BMC_DP = 0x06;

// ACPI subtypes (10.3.3).
constexpr UINT8 ACPI_DP = 0x01;
// Subtype codes are unique only within one type: 0x02 is also HW_PCCARD_DP and MSG_SCSI_DP. A
// lookup therefore needs the type as well, as FindNodeWriter takes it.
constexpr UINT8 ACPI_EXTENDED_DP = 0x02;
constexpr UINT8 ACPI_ADR_DP = 0x03;

// Messaging subtypes (10.3.4).
constexpr UINT8 MSG_ATAPI_DP = 0x01;
constexpr UINT8 MSG_SCSI_DP = 0x02;
constexpr UINT8 MSG_FIBRECHANNEL_DP = 0x03;
constexpr UINT8 MSG_1394_DP = 0x04;
constexpr UINT8 MSG_USB_DP = 0x05;
constexpr UINT8 MSG_I2O_DP = 0x06;
// The codes jump from 0x06 to 0x09 here, so they are not a dense range that could index an array
// directly.
constexpr UINT8 MSG_INFINIBAND_DP = 0x09;
// Nodes of this subtype come in several layouts: the GUID after the header decides between plain
// vendor data, UART flow control and SAS.
constexpr UINT8 MSG_VENDOR_DP = 0x0A;
constexpr UINT8 MSG_MAC_ADDR_DP = 0x0B;
constexpr UINT8 MSG_IPV4_DP = 0x0C;
constexpr UINT8 MSG_IPV6_DP = 0x0D;
constexpr UINT8 MSG_UART_DP = 0x0E;
constexpr UINT8 MSG_USB_CLASS_DP = 0x0F;
constexpr UINT8 MSG_USB_WWID_DP = 0x10;
constexpr UINT8 MSG_DEVICE_LOGICAL_UNIT_DP = 0x11;
constexpr UINT8 MSG_SATA_DP = 0x12;
constexpr UINT8 MSG_ISCSI_DP = 0x13;
constexpr UINT8 MSG_VLAN_DP = 0x14;
constexpr UINT8 MSG_FIBRECHANNELEX_DP = 0x15;
constexpr UINT8 MSG_SASEX_DP = 0x16;
constexpr UINT8 MSG_NVME_NAMESPACE_DP = 0x17;
constexpr UINT8 MSG_URI_DP = 0x18;
constexpr UINT8 MSG_UFS_DP = 0x19;
constexpr UINT8 MSG_SD_DP = 0x1A;
constexpr UINT8 MSG_BLUETOOTH_DP = 0x1B;
constexpr UINT8 MSG_WIFI_DP = 0x1C;
constexpr UINT8 MSG_EMMC_DP = 0x1D;
constexpr UINT8 MSG_BLUETOOTH_LE_DP = 0x1E;
constexpr UINT8 MSG_DNS_DP = 0x1F;

// Media subtypes (10.3.5); MEDIA_FILEPATH_DP comes with the protocol header.
constexpr UINT8 MEDIA_HARDDRIVE_DP = 0x01;
constexpr UINT8 MEDIA_CDROM_DP = 0x02;
constexpr UINT8 MEDIA_VENDOR_DP = 0x03;
constexpr UINT8 MEDIA_PROTOCOL_DP = 0x05;
constexpr UINT8 MEDIA_PIWG_FW_FILE_DP = 0x06;
constexpr UINT8 MEDIA_PIWG_FW_VOL_DP = 0x07;
constexpr UINT8 MEDIA_RELATIVE_OFFSET_RANGE_DP = 0x08;
constexpr UINT8 MEDIA_RAM_DISK_DP = 0x09;

// BIOS boot specification subtype (10.3.6).
constexpr UINT8 BBS_BBS_DP = 0x01;

// Hard-drive partition formats and signature kinds.
constexpr UINT8 MBR_TYPE_PCAT = 0x01;
constexpr UINT8 MBR_TYPE_EFI_PARTITION_TABLE_HEADER = 0x02;
// SignatureType and MBRType are separate bytes of HARDDRIVE_DEVICE_PATH that both use the values 1
// and 2, so the compiler cannot notice when constants of one kind are stored in the other.
constexpr UINT8 SIGNATURE_TYPE_MBR = 0x01;
constexpr UINT8 SIGNATURE_TYPE_GUID = 0x02;

// USB class whose devices are named by subclass (device firmware upgrade, IrDA
// bridge, test and measurement).
constexpr UINT8 USB_CLASS_APPLICATION_SPECIFIC = 0xFE;

// ACPI identifiers in EISA compressed form: "PNP" in the low 16 bits.
constexpr UINT32 PNP_EISA_ID_CONST = 0x41D0;
// The product number moves to the high half and the vendor code fills the low half:
// EisaPnpId(0x0A03) gives 0x0A0341D0, the HID of PciRoot. Product must fit 16 bits, since the
// shift drops anything above. Being constexpr, it can fill the Parameter of a table row.
constexpr UINT32 EisaPnpId(UINT32 Product) { return (Product << 16) | PNP_EISA_ID_CONST; }

struct DEVPATH_PACKED PCI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // Function comes before Device in the bytes, the reverse of the usual device-then-function
  // order.
  UINT8 Function;
  UINT8 Device;
};
static_assert(sizeof(PCI_DEVICE_PATH) == 6);
// Swapping the two UINT8 fields would leave the size at 6, so the offset is checked as well.
static_assert(__builtin_offsetof(PCI_DEVICE_PATH, Device) == 5);

struct DEVPATH_PACKED PCCARD_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 FunctionNumber;
};
static_assert(sizeof(PCCARD_DEVICE_PATH) == 5);

// The fields would fall at these offsets without packing too, but packing also lowers the
// alignment to 1, which lets the compiler emit valid accesses when the node starts at an odd
// address.
struct DEVPATH_PACKED MEMMAP_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 MemoryType;
  UINT64 StartingAddress;
  UINT64 EndingAddress;
};
static_assert(sizeof(MEMMAP_DEVICE_PATH) == 24);
static_assert(__builtin_offsetof(MEMMAP_DEVICE_PATH, StartingAddress) == 8);

// Hardware, messaging and media vendor nodes: vendor data follows the GUID.
struct DEVPATH_PACKED VENDOR_DEVICE_PATH {
  // A node of length 32 has 32 - 20 = 12 bytes of vendor data; a length of exactly 20 means there
  // is none.
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(VENDOR_DEVICE_PATH) == 20);

struct DEVPATH_PACKED CONTROLLER_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ControllerNumber;
};
static_assert(sizeof(CONTROLLER_DEVICE_PATH) == 8);

struct DEVPATH_PACKED BMC_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 InterfaceType;
  // Starts at offset 5, directly after the single type byte. With natural 8-byte alignment it
  // would move to offset 8 and the struct would grow from 13 to 16 bytes.
  UINT64 BaseAddress;
};
static_assert(sizeof(BMC_DEVICE_PATH) == 13);
static_assert(__builtin_offsetof(BMC_DEVICE_PATH, BaseAddress) == 5);

struct DEVPATH_PACKED ACPI_HID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 HID;
  UINT32 UID;
};
static_assert(sizeof(ACPI_HID_DEVICE_PATH) == 12);

// Followed by three NUL-terminated ASCII strings: HIDSTR, UIDSTR, CIDSTR.
struct DEVPATH_PACKED ACPI_EXTENDED_HID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // The strings behind the struct are found by walking from one NUL to the next, so an empty
  // string still needs its terminator. The shortest complete node is 16 + 3 = 19 bytes.
  UINT32 HID;
  UINT32 UID;
  UINT32 CID;
};
static_assert(sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) == 16);
static_assert(__builtin_offsetof(ACPI_EXTENDED_HID_DEVICE_PATH, CID) == 12);

// Further _ADR values may follow the first, four bytes each.
struct DEVPATH_PACKED ACPI_ADR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // The number of values follows from the node length: 16 bytes leave 8 after this struct, which
  // makes three values in all.
  UINT32 ADR;
};
static_assert(sizeof(ACPI_ADR_DEVICE_PATH) == 8);

struct DEVPATH_PACKED ATAPI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 PrimarySecondary;
  // Zero selects the master and one the slave, contrary to the order in the name; likewise zero is
  // primary in the field before.
  UINT8 SlaveMaster;
  UINT16 Lun;
};
static_assert(sizeof(ATAPI_DEVICE_PATH) == 8);

struct DEVPATH_PACKED SCSI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 Pun;
  UINT16 Lun;
};
static_assert(sizeof(SCSI_DEVICE_PATH) == 8);

struct DEVPATH_PACKED FIBRECHANNEL_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // Keeps the 64-bit fields at offset 8. NODE_BUILDER hands out zeroed nodes, so a reader need not
  // set it.
  UINT32 Reserved;
  UINT64 WWN;
  UINT64 Lun;
};
static_assert(sizeof(FIBRECHANNEL_DEVICE_PATH) == 24);
static_assert(__builtin_offsetof(FIBRECHANNEL_DEVICE_PATH, WWN) == 8);

// World wide name and LUN as big-endian byte arrays.
struct DEVPATH_PACKED FIBRECHANNELEX_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  // FIBRECHANNEL_DEVICE_PATH has the same size and offsets but holds integers. The name
  // 0x0102030405060708 starts with byte 01 here and with byte 08 there, so the fields cannot be
  // copied across unchanged.
  UINT8 WWN[8];
  UINT8 Lun[8];
};
static_assert(sizeof(FIBRECHANNELEX_DEVICE_PATH) == 24);
static_assert(__builtin_offsetof(FIBRECHANNELEX_DEVICE_PATH, Lun) == 16);

struct DEVPATH_PACKED F1394_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  // An eight-byte IEEE 1394 identifier, not a 16-byte EFI_GUID.
  UINT64 Guid;
};
static_assert(sizeof(F1394_DEVICE_PATH) == 16);

struct DEVPATH_PACKED USB_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ParentPortNumber;
  UINT8 InterfaceNumber;
};
static_assert(sizeof(USB_DEVICE_PATH) == 6);

struct DEVPATH_PACKED I2O_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Tid;
};
static_assert(sizeof(I2O_DEVICE_PATH) == 8);

struct DEVPATH_PACKED INFINIBAND_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ResourceFlags;
  UINT8 PortGid[16];
  UINT64 ServiceId;
  UINT64 TargetPortId;
  UINT64 DeviceId;
};
static_assert(sizeof(INFINIBAND_DEVICE_PATH) == 48);
static_assert(__builtin_offsetof(INFINIBAND_DEVICE_PATH, ServiceId) == 24);

struct DEVPATH_PACKED MAC_ADDR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // The field takes 32 bytes whatever the address size; a six-byte Ethernet address fills the
  // front and the rest is padding. The node length therefore says nothing about the address size,
  // and IfType stays at offset 36.
  UINT8 MacAddress[32];
  UINT8 IfType;
};
static_assert(sizeof(MAC_ADDR_DEVICE_PATH) == 37);

struct DEVPATH_PACKED IPV4_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[4];
  UINT8 RemoteIpAddress[4];
  UINT16 LocalPort;
  UINT16 RemotePort;
  UINT16 Protocol;
  BOOLEAN StaticIpAddress;
  // Starts at the odd offset 19. Addresses are byte arrays in network order, so they need no byte
  // swapping.
  UINT8 GatewayIpAddress[4];
  UINT8 SubnetMask[4];
};
static_assert(sizeof(IPV4_DEVICE_PATH) == 27);
static_assert(__builtin_offsetof(IPV4_DEVICE_PATH, StaticIpAddress) == 18);

struct DEVPATH_PACKED IPV6_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[16];
  UINT8 RemoteIpAddress[16];
  UINT16 LocalPort;
  UINT16 RemotePort;
  UINT16 Protocol;
  UINT8 IpAddressOrigin;
  // Counts the leading network bits, 0 to 128, and takes the place of the IPv4 node's subnet mask.
  UINT8 PrefixLength;
  UINT8 GatewayIpAddress[16];
};
static_assert(sizeof(IPV6_DEVICE_PATH) == 60);
static_assert(__builtin_offsetof(IPV6_DEVICE_PATH, GatewayIpAddress) == 44);

struct DEVPATH_PACKED UART_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 BaudRate;
  UINT8 DataBits;
  UINT8 Parity;
  // An enumerated code, not a count: 2 means 1.5 stop bits and 3 means two.
  UINT8 StopBits;
};
static_assert(sizeof(UART_DEVICE_PATH) == 19);

struct DEVPATH_PACKED USB_CLASS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // 0xFFFF here or in ProductId matches any value, as 0xFF does in the three class bytes.
  UINT16 VendorId;
  UINT16 ProductId;
  UINT8 DeviceClass;
  UINT8 DeviceSubClass;
  UINT8 DeviceProtocol;
};
static_assert(sizeof(USB_CLASS_DEVICE_PATH) == 11);

// The serial number follows as CHAR16 characters, without a terminator.
struct DEVPATH_PACKED USB_WWID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // The serial number has (length - 10) / 2 characters, so a 26-byte node carries eight. It must
  // be read by that count, since no NUL ends it.
  UINT16 InterfaceNumber;
  UINT16 VendorId;
  UINT16 ProductId;
};
static_assert(sizeof(USB_WWID_DEVICE_PATH) == 10);

struct DEVPATH_PACKED DEVICE_LOGICAL_UNIT_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Lun;
};
static_assert(sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH) == 5);

struct DEVPATH_PACKED SATA_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 HBAPortNumber;
  // 0xFFFF means the device is attached to the HBA port directly, without a port multiplier.
  UINT16 PortMultiplierPortNumber;
  UINT16 Lun;
};
static_assert(sizeof(SATA_DEVICE_PATH) == 10);

// The target name follows as ASCII bytes, without a terminator.
struct DEVPATH_PACKED ISCSI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 NetworkProtocol;
  UINT16 LoginOption;
  // Kept as bytes in transmission order. The target name's size is the node length minus 18, as
  // nothing terminates it.
  UINT8 Lun[8];
  UINT16 TargetPortalGroupTag;
};
static_assert(sizeof(ISCSI_DEVICE_PATH) == 18);
static_assert(__builtin_offsetof(ISCSI_DEVICE_PATH, TargetPortalGroupTag) == 16);

struct DEVPATH_PACKED VLAN_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 VlanId;
};
static_assert(sizeof(VLAN_DEVICE_PATH) == 6);

struct DEVPATH_PACKED SASEX_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SasAddress[8];
  UINT8 Lun[8];
  UINT16 DeviceTopology;
  UINT16 RelativeTargetPort;
};
static_assert(sizeof(SASEX_DEVICE_PATH) == 24);

struct DEVPATH_PACKED NVME_NAMESPACE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 NamespaceId;
  // Zero when the namespace has no EUI-64; NamespaceId then identifies it alone.
  UINT8 Eui64[8];
};
static_assert(sizeof(NVME_NAMESPACE_DEVICE_PATH) == 16);

struct DEVPATH_PACKED UFS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Pun;
  UINT8 Lun;
};
static_assert(sizeof(UFS_DEVICE_PATH) == 6);

// SD and eMMC share the layout.
struct DEVPATH_PACKED SLOT_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SlotNumber;
};
static_assert(sizeof(SLOT_DEVICE_PATH) == 5);

struct DEVPATH_PACKED BLUETOOTH_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Address[6];
};
static_assert(sizeof(BLUETOOTH_DEVICE_PATH) == 10);

struct DEVPATH_PACKED BLUETOOTH_LE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Address[6];
  UINT8 AddressType;
};
static_assert(sizeof(BLUETOOTH_LE_DEVICE_PATH) == 11);

struct DEVPATH_PACKED WIFI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // Shorter names are padded with zeros, but a name of 32 bytes fills the array and has no
  // terminator, so reads must stop at 32.
  UINT8 SSId[32];
};
static_assert(sizeof(WIFI_DEVICE_PATH) == 36);

// Followed by server addresses of 16 bytes each (EFI_IP_ADDRESS).
struct DEVPATH_PACKED DNS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 IsIPv6;
};
static_assert(sizeof(DNS_DEVICE_PATH) == 5);
// An IPv4 address also occupies a full slot and uses its first four bytes. A node of 37 bytes
// holds (37 - 5) / 16 = 2 servers.
constexpr UINTN DNS_ADDRESS_SIZE = 16;

struct DEVPATH_PACKED UART_FLOW_CONTROL_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // Must be DEVICE_PATH_UART_FLOW_CONTROL_GUID. Type and subtype are those of any messaging vendor
  // node, so the GUID has to be compared before FlowControlMap is read.
  EFI_GUID Guid;
  UINT32 FlowControlMap;
};
static_assert(sizeof(UART_FLOW_CONTROL_DEVICE_PATH) == 24);

struct DEVPATH_PACKED SAS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // Must be DEVICE_PATH_SAS_GUID. Unlike SASEX_DEVICE_PATH, which has its own subtype and byte
  // arrays, this form is a vendor node with integer fields.
  EFI_GUID Guid;
  UINT32 Reserved;
  UINT64 SasAddress;
  UINT64 Lun;
  UINT16 DeviceTopology;
  UINT16 RelativeTargetPort;
};
static_assert(sizeof(SAS_DEVICE_PATH) == 44);
static_assert(__builtin_offsetof(SAS_DEVICE_PATH, SasAddress) == 24);

struct DEVPATH_PACKED HARDDRIVE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 PartitionNumber;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
  // SignatureType decides the contents: a GUID fills all 16 bytes, while an MBR signature uses the
  // first four and leaves the rest zero.
  UINT8 Signature[16];
  UINT8 MBRType;
  UINT8 SignatureType;
};
static_assert(sizeof(HARDDRIVE_DEVICE_PATH) == 42);
static_assert(__builtin_offsetof(HARDDRIVE_DEVICE_PATH, Signature) == 24);

struct DEVPATH_PACKED CDROM_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 BootEntry;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
};
static_assert(sizeof(CDROM_DEVICE_PATH) == 24);

// The path name follows as a NUL-terminated CHAR16 string.
struct DEVPATH_PACKED FILEPATH_DEVICE_PATH {
  // The struct is just the header, so any well-formed node passes NodeAtLeast and the type and
  // subtype must be checked first. A four-character name takes 4 + 2 * (4 + 1) = 14 bytes.
  EFI_DEVICE_PATH_PROTOCOL Header;
};
static_assert(sizeof(FILEPATH_DEVICE_PATH) == 4);

// Media protocol, firmware volume and firmware file nodes: a GUID alone.
struct DEVPATH_PACKED GUID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(GUID_DEVICE_PATH) == 20);

struct DEVPATH_PACKED MEDIA_OFFSET_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 StartingOffset;
  UINT64 EndingOffset;
};
static_assert(sizeof(MEDIA_OFFSET_DEVICE_PATH) == 24);

struct DEVPATH_PACKED MEDIA_RAM_DISK_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT64 StartingAddress;
  UINT64 EndingAddress;
  // Selects the text name: FindNamedRow can match it against the GUID of a RAM-disk row.
  EFI_GUID TypeGuid;
  UINT16 Instance;
};
static_assert(sizeof(MEDIA_RAM_DISK_DEVICE_PATH) == 38);
static_assert(__builtin_offsetof(MEDIA_RAM_DISK_DEVICE_PATH, Instance) == 36);

// The description follows as a NUL-terminated ASCII string.
struct DEVPATH_PACKED BBS_BBS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // With an empty description the node still has its NUL, so its length is 9.
  UINT16 DeviceType;
  UINT16 StatusFlag;
};
static_assert(sizeof(BBS_BBS_DEVICE_PATH) == 8);

// Vendor GUIDs that have text forms of their own (UEFI 2.10, 10.3.4.x and 10.6).
constexpr EFI_GUID DEVICE_PATH_PC_ANSI_GUID = {0xE0C14753, 0xF9BE, 0x11D2, {0x9A, 0x0C, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
constexpr EFI_GUID DEVICE_PATH_VT_100_GUID = {0xDFA66065, 0xB419, 0x11D3, {0x9A, 0x2D, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
constexpr EFI_GUID DEVICE_PATH_VT_100_PLUS_GUID = {0x7BAEC70B, 0x57E0, 0x4C76, {0x8E, 0x87, 0x2F, 0x9E, 0x28, 0x08, 0x83, 0x43}};
constexpr EFI_GUID DEVICE_PATH_VT_UTF8_GUID = {0xAD15A0D6, 0x8BEC, 0x4ACF, {0xA0, 0x73, 0xD0, 0x1D, 0xE7, 0x7E, 0x2D, 0x88}};
constexpr EFI_GUID DEVICE_PATH_DEBUGPORT_GUID = {0xEBA4E8D2, 0x3858, 0x41EC, {0xA2, 0x81, 0x26, 0x47, 0xBA, 0x96, 0x60, 0xD0}};
constexpr EFI_GUID DEVICE_PATH_UART_FLOW_CONTROL_GUID = {0x37499A9D, 0x542F, 0x4C89, {0xA0, 0x26, 0x35, 0xDA, 0x14, 0x20, 0x94, 0xE4}};
// Nodes with this GUID or the flow-control one above have fixed fields behind it, unlike a plain
// vendor node's free-form data.
constexpr EFI_GUID DEVICE_PATH_SAS_GUID = {0xD487DDB4, 0x008B, 0x11D9, {0xAF, 0xDC, 0x00, 0x10, 0x83, 0xFF, 0xCA, 0x4D}};

// RAM-disk type GUIDs (UEFI 2.10, 10.3.5.9).
constexpr EFI_GUID RAM_DISK_VIRTUAL_DISK_GUID = {0x77AB535A, 0x45FC, 0x624B, {0x55, 0x60, 0xF7, 0xB2, 0x81, 0xD1, 0xF9, 0x6E}};
// These values belong in TypeGuid of MEDIA_RAM_DISK_DEVICE_PATH, not in the Guid of a vendor node.
constexpr EFI_GUID RAM_DISK_VIRTUAL_CD_GUID = {0x3D5ABD30, 0x4175, 0x87CE, {0x6D, 0x64, 0xD2, 0xAD, 0xE5, 0x23, 0xC4, 0xBB}};
constexpr EFI_GUID RAM_DISK_PERSISTENT_VIRTUAL_DISK_GUID = {0x5CEA02C9, 0x4D07, 0x69D3, {0x26, 0x9F, 0x44, 0x96, 0xFB, 0xE0, 0x96, 0xF9}};
constexpr EFI_GUID RAM_DISK_PERSISTENT_VIRTUAL_CD_GUID = {0x08018188, 0x42CD, 0xBB48, {0x10, 0x0F, 0x53, 0x87, 0xD5, 0x3D, 0xED, 0x3D}};
