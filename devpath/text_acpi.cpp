// ACPI nodes: Acpi and its named devices (PciRoot, PcieRoot, Floppy, Keyboard,
// Serial, ParallelPort), AcpiEx and AcpiExp, AcpiAdr.
#include "devpath/node_table.h"

namespace {

// The three strings behind an extended ACPI node, in node order.
struct ACPI_EX_STRINGS {
  // An empty view still takes one byte in the node, its terminator.
  CHAR16_VIEW Hid;
  CHAR16_VIEW Uid;
  CHAR16_VIEW Cid;
};

// The next NUL-terminated string of Data; false when none ends inside it.
bool NextString(const UINT8* Data, UINTN Size, UINTN* Offset, const UINT8** Start, UINTN* Length) {
  // Offset moves past the terminator, so repeated calls walk through consecutive strings. The
  // bytes 'P', '0', 0, 0, 0 give lengths 2, 0 and 0 and leave Offset at 5.
  UINTN End = *Offset;
  while (End < Size && Data[End] != 0) ++End;
  if (End == Size) return false;
  *Start = Data + *Offset;
  *Length = End - *Offset;
  *Offset = End + 1;
  return true;
}

bool IsNumberText(CHAR16_VIEW Text) {
  UINT64 Ignored = 0;
  // Only the success of the parse matters, over the full 64-bit range; the value is dropped.
  return ParseNumber(Text, ~0ULL, &Ignored);
}

// Whether node bytes would read back as a number; no number is 21 characters long.
bool IsNumberBytes(const UINT8* Bytes, UINTN Length) {
  CHAR16 Text[21];
  if (Length >= 21) return false;
  for (UINTN I = 0; I < Length; ++I) Text[I] = Bytes[I];
  return IsNumberText(CHAR16_VIEW(Text, Length));
}

EFI_STATUS NewAcpiEx(NODE_BUILDER& Builder, UINT32 Hid, UINT32 Uid, UINT32 Cid, const ACPI_EX_STRINGS& Strings) {
  // The 3 is one terminator for each string, so a lone UID string of two characters needs 5 extra
  // bytes.
  const UINTN Extra = Strings.Hid.Length + Strings.Uid.Length + Strings.Cid.Length + 3;
  auto* Node = Builder.New<ACPI_EXTENDED_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, Extra);
  if (Node == nullptr) return Builder.Status();
  Node->HID = Hid;
  Node->UID = Uid;
  Node->CID = Cid;
  UINT8* Data = NodeData(Node);
  // The node stores its strings in the order HID, UID, CID, which differs from the argument order
  // of the text forms.
  const CHAR16_VIEW Texts[3] = {Strings.Hid, Strings.Uid, Strings.Cid};
  for (const CHAR16_VIEW& Text : Texts) {
    if (!CopyAsciiArgument(Text, Data)) return EFI_INVALID_PARAMETER;
    // Each step skips the text and its terminator, matching the space counted in Extra.
    Data += Text.Length + 1;
  }
  return EFI_SUCCESS;
}

// The same three strings as they lie in a node being written.
struct ACPI_EX_BYTES {
  // These point into the node itself, so they are valid only as long as the node is.
  const UINT8* Start[3];
  UINTN Length[3];  // HIDSTR, UIDSTR, CIDSTR
};

void WriteIdOrString(TEXT_WRITER& Writer, UINT32 Id, const UINT8* String, UINTN Length) {
  // A string takes precedence over the numeric ID, which then does not appear in the text.
  if (Length != 0) {
    Writer.Ascii(String, Length);
  } else {
    Writer.EisaId(Id);
  }
}

}  // namespace

bool AcpiToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const auto* Acpi = NodeAs<ACPI_HID_DEVICE_PATH>(Node);
  if (Acpi == nullptr) return false;
  // A HID with a row of its own is written under the name of that row and left out of the
  // arguments, because AcpiNamedFromText gets it back from Entry.Parameter.
  const NODE_TEXT_ENTRY* Named = FindNamedRow(AcpiNamedFromText, Acpi->HID, nullptr);
  if (Named != nullptr) {
    Writer.Open(Named->Name);
  } else {
    Writer.Open(u"Acpi");
    Writer.EisaId(Acpi->HID);
  }
  Writer.Hex(Acpi->UID);
  Writer.Close();
  return true;
}

EFI_STATUS AcpiFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // The HID has to be present; a missing UID is not rejected here.
  if (!Arguments.Has(0)) return EFI_INVALID_PARAMETER;
  auto* Acpi = Builder.New<ACPI_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_DP);
  if (Acpi == nullptr) return Builder.Status();
  Acpi->HID = Arguments.AcpiId(0, 0);
  Acpi->UID = Arguments.U32(1);
  return Arguments.Finish(2);
}

EFI_STATUS AcpiNamedFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // The argument check comes first because the extended branch returns without another call to
  // Finish.
  TRY_STATUS(Arguments.Finish(1));
  // A UID that is not a number is a UID string, which only the extended node holds.
  if (Arguments.Has(0) && !IsNumberText(Arguments.Raw(0))) {
    // PciRoot(Main) becomes an extended node with the HID of the row, zero UID and CID, and "Main"
    // as its UID string.
    return NewAcpiEx(Builder, Entry.Parameter, 0, 0, ACPI_EX_STRINGS{u"", Arguments.Text(0), u""});
  }
  auto* Acpi = Builder.New<ACPI_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_DP);
  if (Acpi == nullptr) return Builder.Status();
  Acpi->HID = Entry.Parameter;
  Acpi->UID = Arguments.U32(0);
  return Arguments.Finish(1);
}

bool AcpiExToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN DataSize = 0;
  const auto* Acpi = NodeAtLeast<ACPI_EXTENDED_HID_DEVICE_PATH>(Node, &DataSize);
  if (Acpi == nullptr) return false;
  ACPI_EX_BYTES Strings = {};
  UINTN Offset = 0;
  for (UINTN I = 0; I < 3; ++I) {
    // All three strings must end inside the node and be fit to stand as arguments; otherwise the
    // node is declined and goes to the generic form.
    if (!NextString(NodeData(Acpi), DataSize, &Offset, &Strings.Start[I], &Strings.Length[I]) ||
        !IsPlainArgument(Strings.Start[I], Strings.Length[I], false)) {
      return false;
    }
  }
  // Bytes after the third string have no place in the text and would be lost, so such a node is
  // declined.
  if (Offset != DataSize) return false;
  const UINTN HidStr = 0;
  const UINTN UidStr = 1;
  const UINTN CidStr = 2;

  // Only a UID string: the named device or AcpiExp, both of which read back to
  // this node as long as the UID string does not look like a number.
  if (Strings.Length[HidStr] == 0 && Strings.Length[CidStr] == 0 && Strings.Length[UidStr] != 0 && Acpi->UID == 0) {
    const NODE_TEXT_ENTRY* Named = FindNamedRow(AcpiNamedFromText, Acpi->HID, nullptr);
    // A UID string such as "12" under a device name would read back as the number 12 in a plain
    // ACPI node, so it goes to AcpiExp. So does a nonzero CID, which the named form cannot carry.
    if (Named != nullptr && Acpi->CID == 0 && !IsNumberBytes(Strings.Start[UidStr], Strings.Length[UidStr])) {
      Writer.Open(Named->Name);
    } else {
      Writer.Open(u"AcpiExp");
      Writer.EisaId(Acpi->HID);
      Writer.EisaId(Acpi->CID);
    }
    Writer.Ascii(Strings.Start[UidStr], Strings.Length[UidStr]);
    Writer.Close();
    return true;
  }

  Writer.Open(u"AcpiEx");
  // Display text uses three places, HID, CID and UID, and puts a string in place of its number
  // where there is one. The full text writes all three numbers and then all three strings, so
  // nothing is hidden.
  if (Writer.DisplayOnly) {
    WriteIdOrString(Writer, Acpi->HID, Strings.Start[HidStr], Strings.Length[HidStr]);
    WriteIdOrString(Writer, Acpi->CID, Strings.Start[CidStr], Strings.Length[CidStr]);
    if (Strings.Length[UidStr] != 0) {
      Writer.Ascii(Strings.Start[UidStr], Strings.Length[UidStr]);
    } else {
      Writer.Hex(Acpi->UID);
    }
  } else {
    Writer.EisaId(Acpi->HID);
    Writer.EisaId(Acpi->CID);
    Writer.Hex(Acpi->UID);
    Writer.Ascii(Strings.Start[HidStr], Strings.Length[HidStr]);
    Writer.Ascii(Strings.Start[CidStr], Strings.Length[CidStr]);
    Writer.Ascii(Strings.Start[UidStr], Strings.Length[UidStr]);
  }
  Writer.Close();
  return true;
}

EFI_STATUS AcpiExFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  TRY_STATUS(Arguments.Finish(6));
  // More than three arguments select the full form; up to three are read as the short one.
  if (Arguments.Count() > 3) {
    const UINT32 Hid = Arguments.AcpiId(0, 0);
    const UINT32 Cid = Arguments.AcpiId(1, 0);
    const UINT32 Uid = Arguments.U32(2);
    // The numbers have been read by now, so errors in them are caught before a node is built.
    TRY_STATUS(Arguments.Finish(6));
    // The text lists the strings as HID, CID, UID, but ACPI_EX_STRINGS wants HID, UID, CID, hence
    // argument 5 before argument 4.
    return NewAcpiEx(Builder, Hid, Uid, Cid, ACPI_EX_STRINGS{Arguments.Text(3), Arguments.Text(5), Arguments.Text(4)});
  }
  // The short form: each of HID, CID and UID is a number or a string.
  UINT32 Ids[2] = {};
  ACPI_EX_STRINGS Strings = {};
  // Argument 0 belongs to the HID and argument 1 to the CID. The UID is handled after the loop
  // because it is a plain number, not an ACPI ID.
  CHAR16_VIEW* IdStrings[2] = {&Strings.Hid, &Strings.Cid};
  for (UINTN I = 0; I < 2; ++I) {
    // An argument that does not parse as an ID is kept as the string for that place.
    if (Arguments.Has(I) && !ParseAcpiId(Arguments.Raw(I), &Ids[I])) *IdStrings[I] = Arguments.Text(I);
  }
  UINT32 Uid = 0;
  if (Arguments.Has(2) && !IsNumberText(Arguments.Raw(2))) {
    Strings.Uid = Arguments.Text(2);
  } else {
    Uid = Arguments.U32(2);
  }
  TRY_STATUS(Arguments.Finish(3));
  return NewAcpiEx(Builder, Ids[0], Uid, Ids[1], Strings);
}

EFI_STATUS AcpiExpFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  const UINT32 Hid = Arguments.AcpiId(0, 0);
  const UINT32 Cid = Arguments.AcpiId(1, 0);
  TRY_STATUS(Arguments.Finish(3));
  // The third argument is taken as a string even if it looks like a number, and the numeric UID is
  // 0. AcpiExToText relies on this for UID strings made of digits.
  return NewAcpiEx(Builder, Hid, 0, Cid, ACPI_EX_STRINGS{u"", Arguments.Text(2), u""});
}

bool AcpiAdrToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN Extra = 0;
  const auto* Adr = NodeAtLeast<ACPI_ADR_DEVICE_PATH>(Node, &Extra);
  // The bytes after the first ADR must divide into whole 32-bit values, or the node is declined.
  if (Adr == nullptr || Extra % sizeof(UINT32) != 0) return false;
  Writer.Open(u"AcpiAdr");
  Writer.Hex(Adr->ADR);
  const UINT8* More = NodeData(Adr);
  for (UINTN Offset = 0; Offset < Extra; Offset += sizeof(UINT32)) {
    UINT32 Value = 0;
    // Copying the value out avoids a 32-bit read from an address that may not be aligned.
    CopyMem(&Value, More + Offset, sizeof(Value));
    Writer.Hex(Value);
  }
  Writer.Close();
  return true;
}

EFI_STATUS AcpiAdrFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  const UINTN Count = Arguments.Count();
  if (Count == 0) return EFI_INVALID_PARAMETER;
  // The argument count fixes the node size: three arguments need 8 bytes beyond the structure,
  // which holds the first ADR itself.
  auto* Adr = Builder.New<ACPI_ADR_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_ADR_DP, (Count - 1) * sizeof(UINT32));
  if (Adr == nullptr) return Builder.Status();
  Adr->ADR = Arguments.U32(0);
  for (UINTN I = 1; I < Count; ++I) {
    // A later argument left empty is refused rather than stored as a value.
    if (!Arguments.Has(I)) return EFI_INVALID_PARAMETER;
    const UINT32 Value = Arguments.U32(I);
    // Argument 1 goes to offset 0 of the extra data, argument 2 to offset 4, and so on.
    CopyMem(NodeData(Adr) + (I - 1) * sizeof(UINT32), &Value, sizeof(Value));
  }
  return Arguments.Finish(Count);
}
