// The one table that ties every node kind to its text: type, subtype, the name in
// the text form, the writer and the reader. Several names may share a type and
// subtype (PciRoot and Acpi are both ACPI nodes); the first row of a type and
// subtype that has a writer writes all of its nodes and picks the name.
#pragma once

#include "devpath/devpath.h"
#include "devpath/text_scanner.h"
#include "platform/runtime/status_or.h"

// Makes the node a reader fills in. The node belongs to the builder until taken,
// so a reader that fails part-way leaves nothing behind.
class NODE_BUILDER {
 public:
  // A zeroed node of sizeof(NODE) + Extra bytes; nullptr when it would exceed the
  // 16-bit node length (Status() is then EFI_INVALID_PARAMETER) or memory ran out.
  template <typename NODE>
  NODE* New(UINT8 Type, UINT8 SubType, UINTN Extra = 0) {
    return reinterpret_cast<NODE*>(NewBytes(Type, SubType, sizeof(NODE), Extra));
  }
  UINT8* NewBytes(UINT8 Type, UINT8 SubType, UINTN Size, UINTN Extra);
  EFI_STATUS Status() const { return Status_; }
  EFI_DEVICE_PATH_PROTOCOL* Node() const { return Node_.Get(); }
  [[nodiscard]] EFI_DEVICE_PATH_PROTOCOL* Take() { return Node_.Release(); }

 private:
  POOL_PTR<EFI_DEVICE_PATH_PROTOCOL> Node_;
  EFI_STATUS Status_ = EFI_SUCCESS;
};

struct NODE_TEXT_ENTRY;
// Writes Node (whose length is at least a header and inside its path); false when
// the node's bytes do not fit the named form, and the generic form is used.
using NODE_TO_TEXT = bool (*)(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
// Builds the node named by the row from its arguments.
using NODE_FROM_TEXT = EFI_STATUS (*)(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

struct NODE_TEXT_ENTRY {
  UINT8 Type;
  UINT8 SubType;
  const CHAR16* Name;
  NODE_TO_TEXT ToText;
  NODE_FROM_TEXT FromText;
  // A value the reader of a shared row needs: an ACPI HID, a USB class, ...
  UINT32 Parameter;
  const EFI_GUID* Guid;
};

// The parameter of the Path() row: the type is its first argument; the other
// generic rows (HardwarePath, AcpiPath, ...) carry their type as the parameter.
constexpr UINT32 GENERIC_TYPE_FROM_ARGUMENTS = 0x100;

const NODE_TEXT_ENTRY* FindNodeWriter(UINT8 Type, UINT8 SubType);
const NODE_TEXT_ENTRY* FindNodeReader(CHAR16_VIEW Name);
// The row read by Reader whose parameter (or, with Guid, whose GUID) matches: how
// a writer finds the name of a special case (PciRoot for HID PNP0A03) in the
// same rows that read it.
const NODE_TEXT_ENTRY* FindNamedRow(NODE_FROM_TEXT Reader, UINT32 Parameter, const EFI_GUID* Guid);

// The fixed-size layout of Node, or nullptr when its length differs.
template <typename NODE>
const NODE* NodeAs(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return DevicePathNodeLength(Node) == sizeof(NODE) ? reinterpret_cast<const NODE*>(Node) : nullptr;
}
// The layout of a node with variable data behind it; nullptr when it is too short.
template <typename NODE>
const NODE* NodeAtLeast(const EFI_DEVICE_PATH_PROTOCOL* Node, UINTN* Extra) {
  const UINTN Length = DevicePathNodeLength(Node);
  if (Length < sizeof(NODE)) return nullptr;
  *Extra = Length - sizeof(NODE);
  return reinterpret_cast<const NODE*>(Node);
}
template <typename NODE>
const UINT8* NodeData(const NODE* Node) {
  return reinterpret_cast<const UINT8*>(Node) + sizeof(NODE);
}
template <typename NODE>
UINT8* NodeData(NODE* Node) {
  return reinterpret_cast<UINT8*>(Node) + sizeof(NODE);
}

// Generic forms: Path(Type,SubType,Data) and its per-type spellings.
bool GenericToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS GenericFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// Hardware nodes.
bool PciToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS PciFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool PcCardToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS PcCardFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool MemoryMappedToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS MemoryMappedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool ControllerToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS ControllerFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool BmcToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS BmcFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
// VenHw, VenMsg, VenMedia: the row's type and subtype say which.
bool VendorToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS VendorFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// ACPI nodes.
bool AcpiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS AcpiFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
// PciRoot, PcieRoot, Floppy, ...: the HID is the row's parameter.
EFI_STATUS AcpiNamedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool AcpiExToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS AcpiExFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
EFI_STATUS AcpiExpFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool AcpiAdrToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS AcpiAdrFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// Messaging nodes: storage buses.
bool AtaToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS AtaFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool ScsiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS ScsiFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool FibreToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS FibreFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool FibreExToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS FibreExFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool I1394ToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS I1394FromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool I2oToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS I2oFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool UnitToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UnitFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool SataToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS SataFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool SasExToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS SasExFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool SasToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS SasFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool IscsiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS IscsiFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool NvmeToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS NvmeFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool UfsToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UfsFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
// SD and eMMC: the row's subtype says which.
bool SlotToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS SlotFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// Messaging nodes: USB.
bool UsbToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UsbFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool UsbClassToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UsbClassFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
// UsbAudio and the other class names: the class (and, for the application-specific
// class 0xFE, the subclass in bits 8-15) is the row's parameter.
EFI_STATUS UsbNamedClassFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool UsbWwidToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UsbWwidFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// Messaging nodes: networks and radios.
bool MacToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS MacFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool Ipv4ToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS Ipv4FromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool Ipv6ToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS Ipv6FromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool VlanToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS VlanFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool InfinibandToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS InfinibandFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool UriToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UriFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool DnsToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS DnsFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool BluetoothToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS BluetoothFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool BluetoothLeToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS BluetoothLeFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool WifiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS WifiFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// Messaging nodes: serial lines and vendor forms with names of their own.
bool UartToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS UartFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
// VenMsg with a known GUID: VenPcAnsi, VenVt100, ..., UartFlowCtrl, SAS.
bool MessagingVendorToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS VendorNamedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
EFI_STATUS UartFlowControlFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// Media nodes.
bool HardDriveToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS HardDriveFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool CdromToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS CdromFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool FilePathToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
// Media(GUID), FvFile(GUID), Fv(GUID): the row's type and subtype say which.
bool GuidNodeToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS GuidNodeFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool OffsetToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS OffsetFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
bool RamDiskToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS RamDiskFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
// VirtualDisk and the other RAM-disk names: the type GUID is the row's.
EFI_STATUS RamDiskNamedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);

// BIOS boot specification node.
bool BbsToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_STATUS BbsFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder);
