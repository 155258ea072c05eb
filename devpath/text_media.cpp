// Media nodes: HD, CDROM, the file path, Media, FvFile, Fv, Offset, RamDisk and
// its named kinds (VenMedia is with the vendor forms).
#include "devpath/node_table.h"

namespace {

// HardDriveFromText reads the format with this table, but HardDriveToText writes the two words
// itself, so a change here has to be made there too.
constexpr DEVPATH_KEYWORD PARTITION_FORMATS[] = {{u"MBR", SIGNATURE_TYPE_MBR}, {u"GPT", SIGNATURE_TYPE_GUID}};

// A text that reads back as Name(...) rather than as a file path.
bool LooksLikeNode(const CHAR16* Chars, UINTN Length) {
  NODE_TEXT Split;
  // Parentheses are what count: Pci(1) splits into a name with arguments and looks like a node,
  // while a plain file name does not.
  return SplitNodeText(CHAR16_VIEW(Chars, Length), &Split) && Split.HasArguments;
}

}  // namespace

bool HardDriveToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Hd = NodeAs<HARDDRIVE_DEVICE_PATH>(Node);
  if (Hd == nullptr) return false;
  // The text names the partition format once, so only the pairs it can stand for
  // are written this way: an MBR signature, or a GPT partition GUID.
  const bool IsMbr = Hd->SignatureType == SIGNATURE_TYPE_MBR && Hd->MBRType == MBR_TYPE_PCAT &&
                     IsZeroBytes(Hd->Signature + 4, sizeof(Hd->Signature) - 4);
  const bool IsGpt = Hd->SignatureType == SIGNATURE_TYPE_GUID && Hd->MBRType == MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
  // Other combinations of signature type and MBR type would not survive the text, so they are left
  // to the generic form.
  if (!IsMbr && !IsGpt) return false;
  Writer.Open(u"HD");
  Writer.Decimal(Hd->PartitionNumber);
  Writer.Word(IsMbr ? u"MBR" : u"GPT");
  if (IsMbr) {
    UINT32 Signature = 0;
    // The MBR signature is just the first four bytes of the field. The remaining bytes were
    // required to be zero above, because the text has no place for them.
    CopyMem(&Signature, Hd->Signature, sizeof(Signature));
    Writer.BeginArgument();
    Writer.Text(u"0x");
    // Eight digits cover the whole 32-bit signature.
    Writer.PutHexDigits(Signature, 8);
  } else {
    Writer.GuidBytes(Hd->Signature);
  }
  // Display text leaves out the start and size of the partition, so it does not describe the node
  // completely.
  if (!Writer.DisplayOnly) {
    Writer.Hex(Hd->PartitionStart);
    Writer.Hex(Hd->PartitionSize);
  }
  Writer.Close();
  return true;
}

EFI_STATUS HardDriveFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Hd = Builder.New<HARDDRIVE_DEVICE_PATH>(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP);
  if (Hd == nullptr) return Builder.Status();
  Hd->PartitionNumber = Arguments.U32(0);
  // The format is required because it decides how the signature argument is read.
  if (!Arguments.Has(1)) return EFI_INVALID_PARAMETER;
  Hd->SignatureType =
      static_cast<UINT8>(Arguments.Keyword(1, PARTITION_FORMATS, CountOf(PARTITION_FORMATS), 0, 0));
  // The text carries no separate MBR type, so it follows from the format. These are the same pairs
  // that HardDriveToText accepts.
  if (Hd->SignatureType == SIGNATURE_TYPE_MBR) {
    Hd->MBRType = MBR_TYPE_PCAT;
    const UINT32 Signature = Arguments.U32(2);
    // The number fills the first four bytes of the signature field, whereas a GUID below fills all
    // sixteen.
    CopyMem(Hd->Signature, &Signature, sizeof(Signature));
  } else {
    Hd->MBRType = MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
    const EFI_GUID Signature = Arguments.Guid(2);
    CopyMem(Hd->Signature, &Signature, sizeof(Signature));
  }
  Hd->PartitionStart = Arguments.U64(3);
  Hd->PartitionSize = Arguments.U64(4);
  return Arguments.Finish(5);
}

bool CdromToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Cd = NodeAs<CDROM_DEVICE_PATH>(Node);
  if (Cd == nullptr) return false;
  Writer.Open(u"CDROM");
  Writer.Hex(Cd->BootEntry);
  // As with HD, start and size are missing from display text, and the boot entry alone remains.
  if (!Writer.DisplayOnly) {
    Writer.Hex(Cd->PartitionStart);
    Writer.Hex(Cd->PartitionSize);
  }
  Writer.Close();
  return true;
}

EFI_STATUS CdromFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Cd = Builder.New<CDROM_DEVICE_PATH>(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP);
  if (Cd == nullptr) return Builder.Status();
  Cd->BootEntry = Arguments.U32(0);
  // Start and size are 64-bit values, unlike the 32-bit boot entry.
  Cd->PartitionStart = Arguments.U64(1);
  Cd->PartitionSize = Arguments.U64(2);
  return Arguments.Finish(3);
}

// The path is written as it is, so it must read back as one file-path node: one
// terminator at its very end, and nothing a reader would take for a separator or
// for a node of another kind.
bool FilePathToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  // The callers of WriteNode have checked that the length covers the header, so this cannot wrap.
  const UINTN Size = DevicePathNodeLength(Node) - DEVICE_PATH_NODE_HEADER_SIZE;
  // At least one character and the terminator are needed, in whole 16-bit units. A payload of 8
  // bytes holds four units, so Length is 3.
  if (Size < 2 * sizeof(CHAR16) || Size % sizeof(CHAR16) != 0) return false;
  const UINTN Length = Size / sizeof(CHAR16) - 1;
  POOL_PTR<CHAR16> Path = AllocateArray<CHAR16>(Length + 1);
  if (!Path) {
    // Returning true keeps WriteNode from trying the generic form; its callers find the failure
    // through OutOfMemory.
    Writer.MarkOutOfMemory();
    return true;
  }
  // The node may sit at an odd address: the characters are copied out first.
  CopyMem(Path.Get(), reinterpret_cast<const UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE, Size);
  if (Path[Length] != 0) return false;
  bool HasSeparator = false;
  INTN Depth = 0;
  for (UINTN I = 0; I < Length; ++I) {
    const CHAR16 Char = Path[I];
    // Slash and comma separate nodes and instances in the text. The test for control characters
    // also catches a terminator in the middle of the path.
    if (Char < 0x20 || Char == u'/' || Char == u',' || Char == u'"') return false;
    if (Char == u'\\') HasSeparator = true;
    if (Char == u'(') ++Depth;
    // Depth must not drop below zero on the way: ")(" has as many opening as closing parentheses
    // but is still declined.
    if (Char == u')' && --Depth < 0) return false;
  }
  // A file named Pci(1) would read back as a PCI node, so it is declined. With a backslash in the
  // path that check is skipped.
  if (Depth != 0 || (!HasSeparator && LooksLikeNode(Path.Get(), Length))) return false;
  // Blanks may stand inside the path but not at either end. Length is at least 1 here, so both
  // indexes are valid.
  if (Path[0] == u' ' || Path[Length - 1] == u' ') return false;
  // The path goes out bare, without a name and parentheses around it.
  Writer.Text(CHAR16_VIEW(Path.Get(), Length));
  return true;
}

bool GuidNodeToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* GuidNode = NodeAs<GUID_DEVICE_PATH>(Node);
  if (GuidNode == nullptr) return false;
  // One writer serves several node kinds, so the name comes from the table. WriteNode got here
  // through the same lookup, which is why the row is known to exist.
  Writer.Open(FindNodeWriter(Node->Type, Node->SubType)->Name);
  const EFI_GUID Guid = GuidNode->Guid;
  Writer.Guid(Guid);
  Writer.Close();
  return true;
}

EFI_STATUS GuidNodeFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // Type and subtype come from the row, so this reader also serves every kind that holds just a
  // GUID.
  auto* GuidNode = Builder.New<GUID_DEVICE_PATH>(Entry.Type, Entry.SubType);
  if (GuidNode == nullptr) return Builder.Status();
  GuidNode->Guid = Arguments.Guid(0);
  return Arguments.Finish(1);
}

bool OffsetToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Offset = NodeAs<MEDIA_OFFSET_DEVICE_PATH>(Node);
  // The reserved field is not part of the text; a nonzero value would be lost, so such a node is
  // declined.
  if (Offset == nullptr || Offset->Reserved != 0) return false;
  Writer.Open(u"Offset");
  Writer.Hex(Offset->StartingOffset);
  Writer.Hex(Offset->EndingOffset);
  Writer.Close();
  return true;
}

EFI_STATUS OffsetFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Offset = Builder.New<MEDIA_OFFSET_DEVICE_PATH>(MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP);
  if (Offset == nullptr) return Builder.Status();
  Offset->StartingOffset = Arguments.U64(0);
  Offset->EndingOffset = Arguments.U64(1);
  return Arguments.Finish(2);
}

bool RamDiskToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Disk = NodeAs<MEDIA_RAM_DISK_DEVICE_PATH>(Node);
  if (Disk == nullptr) return false;
  const EFI_GUID Type = Disk->TypeGuid;
  // A type GUID with a row of its own gives the disk a special name; other GUIDs use RamDisk.
  const NODE_TEXT_ENTRY* Named = FindNamedRow(RamDiskNamedFromText, 0, &Type);
  Writer.Open(Named != nullptr ? Named->Name : u"RamDisk");
  Writer.Hex(Disk->StartingAddress);
  Writer.Hex(Disk->EndingAddress);
  Writer.Decimal(Disk->Instance);
  // A special name already implies the GUID, so it is written for the plain form alone.
  if (Named == nullptr) Writer.Guid(Type);
  Writer.Close();
  return true;
}

namespace {

// Reads the three arguments both forms share. The caller still has to set the type GUID and call
// Finish with its own count, 4 for RamDisk and 3 for a named kind.
MEDIA_RAM_DISK_DEVICE_PATH* NewRamDisk(ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Disk = Builder.New<MEDIA_RAM_DISK_DEVICE_PATH>(MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP);
  if (Disk == nullptr) return nullptr;
  Disk->StartingAddress = Arguments.U64(0);
  Disk->EndingAddress = Arguments.U64(1);
  // The instance is a 16-bit field, so it is read with that width.
  Disk->Instance = Arguments.U16(2);
  return Disk;
}

}  // namespace

EFI_STATUS RamDiskFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Disk = NewRamDisk(Arguments, Builder);
  if (Disk == nullptr) return Builder.Status();
  Disk->TypeGuid = Arguments.Guid(3);
  return Arguments.Finish(4);
}

EFI_STATUS RamDiskNamedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  auto* Disk = NewRamDisk(Arguments, Builder);
  if (Disk == nullptr) return Builder.Status();
  // The GUID comes from the row and not from the text, so each row that uses this reader must have
  // its Guid set.
  Disk->TypeGuid = *Entry.Guid;
  return Arguments.Finish(3);
}
