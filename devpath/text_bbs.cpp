// The BIOS boot specification node: BBS(Type,Id,Flags).
#include "devpath/node_table.h"

namespace {

// Writer and reader share this table, so a name added here works in both directions.
constexpr DEVPATH_KEYWORD BBS_TYPES[] = {{u"Floppy", 1}, {u"HD", 2},  {u"CDROM", 3},
                                         {u"PCMCIA", 4}, {u"USB", 5}, {u"Network", 6}};

}  // namespace

bool BbsToText(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  UINTN Size = 0;
  const auto* Bbs = NodeAtLeast<BBS_BBS_DEVICE_PATH>(Node, &Size);
  // The description is NUL-terminated and fills the rest of the node.
  if (Bbs == nullptr || Size == 0 || NodeData(Bbs)[Size - 1] != 0) return false;
  // The terminator is not part of the written text; BbsFromText adds room for it again.
  const UINTN Length = Size - 1;
  if (!IsPlainArgument(NodeData(Bbs), Length, false)) return false;
  Writer.Open(u"BBS");
  Writer.Keyword(BBS_TYPES, CountOf(BBS_TYPES), Bbs->DeviceType);
  Writer.Ascii(NodeData(Bbs), Length);
  // Display text leaves out the status flag, so a node read back from it does not get the original
  // flag.
  if (!Writer.DisplayOnly) Writer.Hex(Bbs->StatusFlag);
  Writer.Close();
  return true;
}

EFI_STATUS BbsFromText(const NODE_TEXT_ENTRY&, ARG_READER& Arguments, NODE_BUILDER& Builder) {
  const CHAR16_VIEW Description = Arguments.Text(1);
  // The description is read before the node is created because its length sets the node size: four
  // characters need five bytes.
  auto* Bbs = Builder.New<BBS_BBS_DEVICE_PATH>(BBS_DEVICE_PATH, BBS_BBS_DP, Description.Length + 1);
  if (Bbs == nullptr) return Builder.Status();
  // The limit 0xFFFF is the largest value the 16-bit DeviceType can hold.
  Bbs->DeviceType = static_cast<UINT16>(Arguments.Keyword(0, BBS_TYPES, CountOf(BBS_TYPES), 0, 0xFFFF));
  if (!CopyAsciiArgument(Description, NodeData(Bbs))) return EFI_INVALID_PARAMETER;
  Bbs->StatusFlag = Arguments.U16(2);
  return Arguments.Finish(3);
}
