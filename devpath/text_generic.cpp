// The generic form Path(Type,SubType,HexData), which carries any node, and the
// vendor forms VenHw, VenMsg and VenMedia: a GUID and optional vendor bytes.
#include "devpath/node_table.h"

// Accepts whatever node it gets and returns true, which lets WriteNode use it as the last resort.
// The caller must have checked that the length covers the header.
bool GenericToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  const UINTN Length = DevicePathNodeLength(Node);
  Writer.Open(u"Path");
  Writer.Decimal(Node->Type);
  Writer.Decimal(Node->SubType);
  // A node that is a bare header gets two arguments and no empty third one.
  if (Length > DEVICE_PATH_NODE_HEADER_SIZE) {
    Writer.HexBytes(reinterpret_cast<const UINT8*>(Node) + DEVICE_PATH_NODE_HEADER_SIZE,
                    Length - DEVICE_PATH_NODE_HEADER_SIZE);
  }
  Writer.Close();
  return true;
}

namespace {

// Node bytes from a hexadecimal argument, behind a header of HeaderSize bytes.
UINT8* NewNodeWithData(ARG_READER& Arguments, UINTN Index, NODE_BUILDER& Builder, UINT8 Type, UINT8 SubType,
                       UINTN HeaderSize) {
  UINTN DataSize = 0;
  // The first pass has no output buffer and just measures the data, because the node cannot be
  // allocated before its size is known. A missing argument leaves DataSize at 0, which is valid.
  if (Arguments.Has(Index) && !ParseHexBytes(Arguments.Raw(Index), nullptr, 0xFFFF, &DataSize)) {
    Arguments.Fail();
    return nullptr;
  }
  if (Arguments.Failed()) return nullptr;
  UINT8* Node = Builder.NewBytes(Type, SubType, HeaderSize, DataSize);
  if (Node == nullptr) return nullptr;
  // The second pass fills the node behind its header. Its result can be ignored, since the same
  // text has already parsed in the first pass.
  if (DataSize != 0) (void)ParseHexBytes(Arguments.Raw(Index), Node + HeaderSize, DataSize, &DataSize);
  return Node;
}

EFI_STATUS Failure(const ARG_READER& Arguments, const NODE_BUILDER& Builder) {
  // A null node may come from bad arguments while the builder still reports success, so that case
  // must be turned into an error. The builder's own status is returned only if the arguments were
  // fine.
  return Arguments.Failed() || Builder.Status() == EFI_SUCCESS ? EFI_INVALID_PARAMETER : Builder.Status();
}

}  // namespace

EFI_STATUS GenericFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  // The table row either fixes the type or says that the text gives it, which shifts the other
  // arguments by one. Path(1,4,AA) has its subtype at index 1 and data at index 2; with a fixed
  // type they are at 0 and 1.
  const bool TypeGiven = Entry.Parameter == GENERIC_TYPE_FROM_ARGUMENTS;
  const UINTN First = TypeGiven ? 1 : 0;
  const UINT8 Type = TypeGiven ? Arguments.U8(0) : static_cast<UINT8>(Entry.Parameter);
  if (TypeGiven && !Arguments.Has(0)) Arguments.Fail();
  if (!Arguments.Has(First)) Arguments.Fail();
  const UINT8 SubType = Arguments.U8(First);
  if (NewNodeWithData(Arguments, First + 1, Builder, Type, SubType, DEVICE_PATH_NODE_HEADER_SIZE) == nullptr) {
    return Failure(Arguments, Builder);
  }
  return Arguments.Finish(First + 2);
}

bool VendorToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN DataSize = 0;
  const auto* Vendor = NodeAtLeast<VENDOR_DEVICE_PATH>(Node, &DataSize);
  if (Vendor == nullptr) return false;
  // Every type other than hardware and messaging gets the name VenMedia, so a vendor row of a
  // further type would need its own case here.
  const CHAR16* Name = Node->Type == HARDWARE_DEVICE_PATH    ? u"VenHw"
                       : Node->Type == MESSAGING_DEVICE_PATH ? u"VenMsg"
                                                             : u"VenMedia";
  Writer.Open(Name);
  // The GUID is copied to a local because the node may lie at an unaligned address.
  const EFI_GUID Guid = Vendor->Guid;
  Writer.Guid(Guid);
  if (DataSize != 0) Writer.HexBytes(NodeData(Vendor), DataSize);
  Writer.Close();
  return true;
}

EFI_STATUS VendorFromText(const NODE_TEXT_ENTRY& Entry, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  const EFI_GUID Guid = Arguments.Guid(0);
  // The vendor bytes go behind the whole structure, so the GUID can be filled in afterwards
  // without touching them.
  UINT8* Bytes = NewNodeWithData(Arguments, 1, Builder, Entry.Type, Entry.SubType, sizeof(VENDOR_DEVICE_PATH));
  if (Bytes == nullptr) return Failure(Arguments, Builder);
  reinterpret_cast<VENDOR_DEVICE_PATH*>(Bytes)->Guid = Guid;
  return Arguments.Finish(2);
}
