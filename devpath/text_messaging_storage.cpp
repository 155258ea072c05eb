// Messaging nodes of storage buses: Ata, Scsi, Fibre, FibreEx, I1394, I2O, Unit,
// Sata, SAS, SasEx, iSCSI, NVMe, UFS, SD and eMMC.
#include "devpath/node_table.h"

namespace {

constexpr DEVPATH_KEYWORD ATA_CHANNELS[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr DEVPATH_KEYWORD ATA_DRIVES[] = {{u"Master", 0}, {u"Slave", 1}};
constexpr DEVPATH_KEYWORD SAS_LOCATIONS[] = {{u"Internal", 0}, {u"External", 1}};
constexpr DEVPATH_KEYWORD SAS_CONNECTIONS[] = {{u"Direct", 0}, {u"Expanded", 1}};
// Digest codes 1 and 3 have no name, so IscsiToText refuses a node that uses them.
constexpr DEVPATH_KEYWORD ISCSI_DIGESTS[] = {{u"None", 0}, {u"CRC32C", 2}};
constexpr DEVPATH_KEYWORD ISCSI_PROTOCOLS[] = {{u"TCP", 0}};

// iSCSI login options: header digest in bits 0-1, data digest in bits 2-3, the
// authentication method in bits 10-11 (0 CHAP, 2 none), bit 12 one-way CHAP.
constexpr UINT16 ISCSI_AUTH_NONE = 0x0800;
constexpr UINT16 ISCSI_CHAP_UNI = 0x1000;
// Works out to 0x1C0F. A login option with a bit outside this mask has no text form.
constexpr UINT16 ISCSI_KNOWN_OPTIONS = 0x0003 | 0x000C | 0x0C00 | ISCSI_CHAP_UNI;
// The values are already in their final bit positions and cover method and one-way flag together.
// A mix such as 0x1800, no authentication with the one-way flag, matches no row.
constexpr DEVPATH_KEYWORD ISCSI_AUTHENTICATIONS[] = {
    {u"CHAP_BI", 0}, {u"CHAP_UNI", ISCSI_CHAP_UNI}, {u"None", ISCSI_AUTH_NONE}};

// SAS device topology: bits 0-3 how much is known (0 nothing, 1 the kind, 2 the
// kind and a drive bay), bit 4 SATA, bit 5 external, bit 6 behind an expander,
// bits 8-15 the drive bay less one. Written as four arguments: the kind, the
// location, the connection and the bay (0 when none); a topology that does not
// fit is written as a number followed by three zeros.
void WriteSasTopology(TEXT_WRITER& Writer, UINT16 Topology) {
  // For 0x0452, Known is 2 and the bay byte is 4, bit 4 says SATA and bit 6 expanded. The result
  // is SATA, Internal, Expanded and bay 5.
  const UINT16 Known = Topology & 0xF;
  const UINT16 Bay = static_cast<UINT16>(Topology >> 8);
  if (Topology == 0) {
    Writer.Word(u"NoTopology");
  } else if ((Topology & 0x80) == 0 && ((Known == 1 && Bay == 0) || Known == 2)) {
    Writer.Word((Topology & 0x10) != 0 ? u"SATA" : u"SAS");
    Writer.Keyword(SAS_LOCATIONS, CountOf(SAS_LOCATIONS), (Topology >> 5) & 1);
    Writer.Keyword(SAS_CONNECTIONS, CountOf(SAS_CONNECTIONS), (Topology >> 6) & 1);
    // The stored bay counts from 0 and the written one from 1, which leaves 0 free to mean that no
    // bay is known.
    Writer.Decimal(Known == 2 ? Bay + 1U : 0U);
    // All four arguments are written at this point, so the zero padding below must be skipped.
    return;
  } else {
    // Reached when bit 7 is set, when Known is neither 1 nor 2, or when Known is 1 but the bay
    // byte is not zero, as in 0x0301. The number keeps all 16 bits.
    Writer.Hex(Topology);
  }
  // Fills the place of location, connection and bay, so that the topology takes four arguments in
  // each form and the reserved field of a SAS node keeps its index.
  for (UINTN I = 0; I < 3; ++I) Writer.Decimal(0);
}

// Reverses WriteSasTopology, using the arguments from First to First + 3. Callers continue at
// First + 4 whichever form was given.
UINT16 ReadSasTopology(ARG_READER& Arguments, UINTN First) {
  const CHAR16_VIEW Kind = Arguments.Raw(First);
  // An omitted topology reads the same as the word for none.
  if (Kind.IsEmpty() || EqualsIgnoringCase(Kind, u"NoTopology")) return 0;
  const bool IsSata = EqualsIgnoringCase(Kind, u"SATA");
  // Anything but the two kinds is taken as the raw 16-bit number, and the three arguments after it
  // are not used for the value.
  if (!IsSata && !EqualsIgnoringCase(Kind, u"SAS")) return Arguments.U16(First);
  UINT64 Topology = IsSata ? 0x10 : 0;
  // The limit of 1 keeps the shifted value within its single bit, here bit 5 and on the next line
  // bit 6.
  Topology |= Arguments.Keyword(First + 1, SAS_LOCATIONS, CountOf(SAS_LOCATIONS), 0, 1) << 5;
  Topology |= Arguments.Keyword(First + 2, SAS_CONNECTIONS, CountOf(SAS_CONNECTIONS), 0, 1) << 6;
  // The limit is 256 because the bay is stored less one: 256 becomes 255, the largest value of the
  // high byte.
  const UINT64 Bay = Arguments.Number(First + 3, 0, 256);
  // The bay also decides how much is known. Bay 0 sets the low bits to 1; bay 5 gives 2 and
  // 0x0400, which with SATA and Expanded makes 0x0452.
  Topology |= Bay == 0 ? 1 : (2 | ((Bay - 1) << 8));
  return static_cast<UINT16>(Topology);
}

}  // namespace

bool AtaToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Ata = NodeAs<ATAPI_DEVICE_PATH>(Node);
  if (Ata == nullptr) return false;
  Writer.Open(u"Ata");
  // Channel and drive are not tested before writing, unlike the closed sets of other nodes: the
  // reader accepts any byte value for them beside the names.
  Writer.Keyword(ATA_CHANNELS, CountOf(ATA_CHANNELS), Ata->PrimarySecondary);
  Writer.Keyword(ATA_DRIVES, CountOf(ATA_DRIVES), Ata->SlaveMaster);
  Writer.Hex(Ata->Lun);
  Writer.Close();
  return true;
}

EFI_STATUS AtaFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Ata = Builder.New<ATAPI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_ATAPI_DP);
  if (Ata == nullptr) return Builder.Status();
  Ata->PrimarySecondary = static_cast<UINT8>(Arguments.Keyword(0, ATA_CHANNELS, CountOf(ATA_CHANNELS), 0, 0xFF));
  Ata->SlaveMaster = static_cast<UINT8>(Arguments.Keyword(1, ATA_DRIVES, CountOf(ATA_DRIVES), 0, 0xFF));
  Ata->Lun = Arguments.U16(2);
  return Arguments.Finish(3);
}

bool ScsiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Scsi = NodeAs<SCSI_DEVICE_PATH>(Node);
  if (Scsi == nullptr) return false;
  Writer.Open(u"Scsi");
  Writer.Hex(Scsi->Pun);
  Writer.Hex(Scsi->Lun);
  Writer.Close();
  return true;
}

EFI_STATUS ScsiFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Scsi = Builder.New<SCSI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_SCSI_DP);
  if (Scsi == nullptr) return Builder.Status();
  // Target first and then logical unit, both 16 bits wide; UFS has the same two fields with 8 bits
  // each.
  Scsi->Pun = Arguments.U16(0);
  Scsi->Lun = Arguments.U16(1);
  return Arguments.Finish(2);
}

bool FibreToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Fibre = NodeAs<FIBRECHANNEL_DEVICE_PATH>(Node);
  // A nonzero Reserved has no argument in the text, so such a node is refused. FibreEx and I1394
  // follow the same rule.
  if (Fibre == nullptr || Fibre->Reserved != 0) return false;
  Writer.Open(u"Fibre");
  Writer.Hex(Fibre->WWN);
  Writer.Hex(Fibre->Lun);
  Writer.Close();
  return true;
}

EFI_STATUS FibreFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Fibre = Builder.New<FIBRECHANNEL_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP);
  if (Fibre == nullptr) return Builder.Status();
  // Name and unit are 64-bit integers here, whereas FibreEx keeps them as byte arrays and needs
  // the big-endian calls.
  Fibre->WWN = Arguments.U64(0);
  Fibre->Lun = Arguments.U64(1);
  return Arguments.Finish(2);
}

bool FibreExToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Fibre = NodeAs<FIBRECHANNELEX_DEVICE_PATH>(Node);
  if (Fibre == nullptr || Fibre->Reserved != 0) return false;
  Writer.Open(u"FibreEx");
  // The bytes are written as one number with the first byte the most significant, which BigEndian
  // undoes when reading. Hex or U64 would depend on the byte order of the machine.
  Writer.HexByteNumber(Fibre->WWN, sizeof(Fibre->WWN));
  Writer.HexByteNumber(Fibre->Lun, sizeof(Fibre->Lun));
  Writer.Close();
  return true;
}

EFI_STATUS FibreExFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Fibre = Builder.New<FIBRECHANNELEX_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP);
  if (Fibre == nullptr) return Builder.Status();
  Arguments.BigEndian(0, Fibre->WWN, sizeof(Fibre->WWN));
  Arguments.BigEndian(1, Fibre->Lun, sizeof(Fibre->Lun));
  return Arguments.Finish(2);
}

bool I1394ToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* F1394 = NodeAs<F1394_DEVICE_PATH>(Node);
  if (F1394 == nullptr || F1394->Reserved != 0) return false;
  Writer.Open(u"I1394");
  // Despite its name this field is a 64-bit number, not an EFI_GUID, so it is written and read as
  // a plain integer.
  Writer.Hex(F1394->Guid);
  Writer.Close();
  return true;
}

EFI_STATUS I1394FromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* F1394 = Builder.New<F1394_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_1394_DP);
  if (F1394 == nullptr) return Builder.Status();
  F1394->Guid = Arguments.U64(0);
  return Arguments.Finish(1);
}

bool I2oToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* I2o = NodeAs<I2O_DEVICE_PATH>(Node);
  if (I2o == nullptr) return false;
  Writer.Open(u"I2O");
  Writer.Hex(I2o->Tid);
  Writer.Close();
  return true;
}

EFI_STATUS I2oFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* I2o = Builder.New<I2O_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_I2O_DP);
  if (I2o == nullptr) return Builder.Status();
  // The full 32-bit field is accepted.
  I2o->Tid = Arguments.U32(0);
  return Arguments.Finish(1);
}

bool UnitToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Unit = NodeAs<DEVICE_LOGICAL_UNIT_DEVICE_PATH>(Node);
  if (Unit == nullptr) return false;
  Writer.Open(u"Unit");
  Writer.Hex(Unit->Lun);
  Writer.Close();
  return true;
}

EFI_STATUS UnitFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Unit = Builder.New<DEVICE_LOGICAL_UNIT_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP);
  if (Unit == nullptr) return Builder.Status();
  // The logical unit is a single byte here, narrower than in the other storage nodes except UFS.
  Unit->Lun = Arguments.U8(0);
  return Arguments.Finish(1);
}

bool SataToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Sata = NodeAs<SATA_DEVICE_PATH>(Node);
  if (Sata == nullptr) return false;
  Writer.Open(u"Sata");
  // The order is port, multiplier port and logical unit; SataFromText reads them by these
  // positions.
  Writer.Hex(Sata->HBAPortNumber);
  Writer.Hex(Sata->PortMultiplierPortNumber);
  Writer.Hex(Sata->Lun);
  Writer.Close();
  return true;
}

EFI_STATUS SataFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Sata = Builder.New<SATA_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_SATA_DP);
  if (Sata == nullptr) return Builder.Status();
  Sata->HBAPortNumber = Arguments.U16(0);
  // 0xFFFF: the device is attached directly, without a port multiplier.
  Sata->PortMultiplierPortNumber = Arguments.U16(1, 0xFFFF);
  Sata->Lun = Arguments.U16(2);
  return Arguments.Finish(3);
}

bool SasToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Sas = NodeAs<SAS_DEVICE_PATH>(Node);
  // A node that does not fit must be refused before anything is written, because
  // MessagingVendorToText then tries the general vendor form on the same writer.
  if (Sas == nullptr) return false;
  Writer.Open(u"SAS");
  Writer.Hex(Sas->SasAddress);
  Writer.Hex(Sas->Lun);
  Writer.Hex(Sas->RelativeTargetPort);
  WriteSasTopology(Writer, Sas->DeviceTopology);
  // Written only when set, as an eighth argument after the four of the topology, so the usual text
  // stays at seven.
  if (Sas->Reserved != 0) Writer.Hex(Sas->Reserved);
  Writer.Close();
  return true;
}

EFI_STATUS SasFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // This SAS node is a vendor node, told apart by the GUID stored below. SasEx has a subtype of
  // its own and needs none.
  auto* Sas = Builder.New<SAS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
  if (Sas == nullptr) return Builder.Status();
  Sas->Guid = DEVICE_PATH_SAS_GUID;
  Sas->SasAddress = Arguments.U64(0);
  Sas->Lun = Arguments.U64(1);
  Sas->RelativeTargetPort = Arguments.U16(2);
  Sas->DeviceTopology = ReadSasTopology(Arguments, 3);
  // Index 7 follows the topology, which starts at 3 and takes four arguments.
  Sas->Reserved = Arguments.U32(7);
  return Arguments.Finish(8);
}

bool SasExToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Sas = NodeAs<SASEX_DEVICE_PATH>(Node);
  if (Sas == nullptr) return false;
  Writer.Open(u"SasEx");
  // Address and unit are byte arrays in this node, so they go through the big-endian form, while
  // the older SAS node holds integers.
  Writer.HexByteNumber(Sas->SasAddress, sizeof(Sas->SasAddress));
  Writer.HexByteNumber(Sas->Lun, sizeof(Sas->Lun));
  Writer.Hex(Sas->RelativeTargetPort);
  WriteSasTopology(Writer, Sas->DeviceTopology);
  Writer.Close();
  return true;
}

EFI_STATUS SasExFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Sas = Builder.New<SASEX_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_SASEX_DP);
  if (Sas == nullptr) return Builder.Status();
  Arguments.BigEndian(0, Sas->SasAddress, sizeof(Sas->SasAddress));
  Arguments.BigEndian(1, Sas->Lun, sizeof(Sas->Lun));
  Sas->RelativeTargetPort = Arguments.U16(2);
  Sas->DeviceTopology = ReadSasTopology(Arguments, 3);
  // One argument fewer than SAS, as there is no reserved field to carry.
  return Arguments.Finish(7);
}

bool IscsiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN NameLength = 0;
  // The target name is the variable tail of the node. It has no terminator, so NameLength is the
  // only measure of it.
  const auto* Iscsi = NodeAtLeast<ISCSI_DEVICE_PATH>(Node, &NameLength);
  if (Iscsi == nullptr || !IsPlainArgument(NodeData(Iscsi), NameLength, false)) return false;
  const UINT16 Options = Iscsi->LoginOption;
  // Method and one-way flag are cut out together, since the table names their combinations.
  const UINT16 Authentication = Options & (0x0C00 | ISCSI_CHAP_UNI);
  const CHAR16* HeaderDigest = KeywordFor(ISCSI_DIGESTS, CountOf(ISCSI_DIGESTS), Options & 0x3);
  const CHAR16* DataDigest = KeywordFor(ISCSI_DIGESTS, CountOf(ISCSI_DIGESTS), (Options >> 2) & 0x3);
  const CHAR16* Method = KeywordFor(ISCSI_AUTHENTICATIONS, CountOf(ISCSI_AUTHENTICATIONS), Authentication);
  // All parts must have names before the first write. 0x080A passes: both digests are 2, CRC32C,
  // and 0x0800 is None. An unknown bit or a digest of 1 refuses the node.
  if ((Options & ~ISCSI_KNOWN_OPTIONS) != 0 || HeaderDigest == nullptr || DataDigest == nullptr || Method == nullptr) {
    return false;
  }
  Writer.Open(u"iSCSI");
  Writer.Ascii(NodeData(Iscsi), NameLength);
  Writer.Hex(Iscsi->TargetPortalGroupTag);
  Writer.HexByteNumber(Iscsi->Lun, sizeof(Iscsi->Lun));
  // The display form ends after the logical unit; digests, authentication and protocol appear only
  // in the full text.
  if (!Writer.DisplayOnly) {
    Writer.Word(HeaderDigest);
    Writer.Word(DataDigest);
    Writer.Word(Method);
    Writer.Keyword(ISCSI_PROTOCOLS, CountOf(ISCSI_PROTOCOLS), Iscsi->NetworkProtocol);
  }
  Writer.Close();
  return true;
}

EFI_STATUS IscsiFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // Read ahead of the node because its length decides how many bytes the node needs after its
  // fixed part.
  const CHAR16_VIEW Name = Arguments.Text(0);
  auto* Iscsi = Builder.New<ISCSI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, Name.Length);
  if (Iscsi == nullptr) return Builder.Status();
  if (!CopyAsciiArgument(Name, NodeData(Iscsi))) return EFI_INVALID_PARAMETER;
  Iscsi->TargetPortalGroupTag = Arguments.U16(1);
  Arguments.BigEndian(2, Iscsi->Lun, sizeof(Iscsi->Lun));
  // The limit of 3 fits the two bits of each digest, so the shifted data digest cannot reach the
  // authentication bits.
  UINT64 Options = Arguments.Keyword(3, ISCSI_DIGESTS, CountOf(ISCSI_DIGESTS), 0, 3);
  Options |= Arguments.Keyword(4, ISCSI_DIGESTS, CountOf(ISCSI_DIGESTS), 0, 3) << 2;
  // No shift is needed, as the table values already sit in place. CRC32C twice with None gives 2,
  // 8 and 0x0800, together 0x080A.
  Options |= Arguments.Keyword(5, ISCSI_AUTHENTICATIONS, CountOf(ISCSI_AUTHENTICATIONS), 0, 0);
  Iscsi->LoginOption = static_cast<UINT16>(Options);
  // The literal 1 is the number of rows in ISCSI_PROTOCOLS and must grow with the table. Numbers
  // up to 0xFFFF are accepted beside the name.
  Iscsi->NetworkProtocol = static_cast<UINT16>(Arguments.Keyword(6, ISCSI_PROTOCOLS, 1, 0, 0xFFFF));
  return Arguments.Finish(7);
}

bool NvmeToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Nvme = NodeAs<NVME_NAMESPACE_DEVICE_PATH>(Node);
  if (Nvme == nullptr) return false;
  Writer.Open(u"NVMe");
  Writer.Hex(Nvme->NamespaceId);
  Writer.DashedBytes(Nvme->Eui64, sizeof(Nvme->Eui64));
  Writer.Close();
  return true;
}

EFI_STATUS NvmeFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Nvme = Builder.New<NVME_NAMESPACE_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP);
  if (Nvme == nullptr) return Builder.Status();
  Nvme->NamespaceId = Arguments.U32(0);
  UINTN Count = 0;
  Arguments.HexBytes(1, Nvme->Eui64, sizeof(Nvme->Eui64), &Count);
  // The identifier may be left out, but one that is given must have its full length. Fail marks
  // the error for Finish to report.
  if (Arguments.Has(1) && Count != sizeof(Nvme->Eui64)) Arguments.Fail();
  return Arguments.Finish(2);
}

bool UfsToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Ufs = NodeAs<UFS_DEVICE_PATH>(Node);
  if (Ufs == nullptr) return false;
  Writer.Open(u"UFS");
  Writer.Hex(Ufs->Pun);
  Writer.Hex(Ufs->Lun);
  Writer.Close();
  return true;
}

EFI_STATUS UfsFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Ufs = Builder.New<UFS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_UFS_DP);
  if (Ufs == nullptr) return Builder.Status();
  // Both fields are single bytes, so they are read with U8 and not with U16 as for Scsi.
  Ufs->Pun = Arguments.U8(0);
  Ufs->Lun = Arguments.U8(1);
  return Arguments.Finish(2);
}

bool SlotToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Slot = NodeAs<SLOT_DEVICE_PATH>(Node);
  if (Slot == nullptr) return false;
  // SD and eMMC share one node layout and differ only in subtype. Any subtype other than SD is
  // named eMMC, so this writer may be used for these two alone.
  Writer.Open(Node->SubType == MSG_SD_DP ? u"SD" : u"eMMC");
  Writer.Hex(Slot->SlotNumber);
  Writer.Close();
  return true;
}

EFI_STATUS SlotFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // Type and subtype come from the table row that matched the name, which lets one reader build
  // both kinds of node.
  auto* Slot = Builder.New<SLOT_DEVICE_PATH>(Entry.Type, Entry.SubType);
  if (Slot == nullptr) return Builder.Status();
  Slot->SlotNumber = Arguments.U8(0);
  return Arguments.Finish(1);
}
