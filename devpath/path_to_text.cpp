// Paths and nodes to text.
#include "devpath/node_table.h"

namespace {

// Writes one node (length already checked against its path) into the node text.
void WriteNode(TEXT_WRITER& Writer, const EFI_DEVICE_PATH_PROTOCOL* Node) {
  // One writer serves node after node, so the text of the previous node has to go first.
  Writer.Clear();
  const NODE_TEXT_ENTRY* Entry = FindNodeWriter(Node->Type, Node->SubType);
  // A node without a table row, or one whose writer returns false, ends up in the generic form
  // below.
  if (Entry != nullptr && Entry->ToText(Writer, Node)) return;
  // A writer that declined may have written part of its form.
  Writer.Clear();
  (void)GenericToText(Writer, Node);
}

// Offset is where the broken node starts, counted in bytes from the start of the path. NeedsSlash
// is false at the start of an instance, where no node text comes before the marker.
[[nodiscard]] bool AppendMalformed(STRING_BUILDER& Text, TEXT_WRITER& Writer, UINTN Offset, bool NeedsSlash) {
  Writer.Clear();
  Writer.Open(u"Malformed");
  Writer.Hex(Offset);
  Writer.Close();
  return !Writer.OutOfMemory() && (!NeedsSlash || Text.TryAppendChar(u'/')) && Text.TryAppend(Writer.Written());
}

// An empty text is still a pool string the caller frees.
CHAR16* Finish(STRING_BUILDER& Text) {
  if (!Text.TryAppend(u"")) return nullptr;
  return Text.Release();
}

}  // namespace

CHAR16* ConvertDevicePathToTextBounded(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN MaxSize, BOOLEAN DisplayOnly,
                                       BOOLEAN AllowShortcuts) {
  if (Path == nullptr) return nullptr;
  if (MaxSize > DEVICE_PATH_MAX_SIZE) MaxSize = DEVICE_PATH_MAX_SIZE;
  const auto* Bytes = reinterpret_cast<const UINT8*>(Path);
  TEXT_WRITER Writer(DisplayOnly, AllowShortcuts);
  STRING_BUILDER Text;
  UINTN Offset = 0;
  bool InstanceStart = true;
  for (;;) {
    const auto* Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes + Offset);
    // Offset cannot pass MaxSize, because a node longer than Remaining is treated as broken, so
    // this subtraction does not wrap.
    const UINTN Remaining = MaxSize - Offset;
    // The length field is read only if a whole header is left. Zero stands for too little room and
    // counts as broken below.
    const UINTN Length = Remaining < DEVICE_PATH_NODE_HEADER_SIZE ? 0 : DevicePathNodeLength(Node);
    const bool EndType = Length != 0 && IsDevicePathEndType(Node);
    const bool Broken = Length < DEVICE_PATH_NODE_HEADER_SIZE || Length > Remaining ||
                        (EndType && (Length != DEVICE_PATH_NODE_HEADER_SIZE ||
                                     (!IsDevicePathEnd(Node) && !IsDevicePathEndInstance(Node))));
    if (Broken) {
      // A broken node does not fail the conversion: the text so far is kept and the marker ends
      // it. If the second node after one of 6 bytes is broken, the marker carries offset 6 behind
      // a slash.
      if (!AppendMalformed(Text, Writer, Offset, !InstanceStart)) return nullptr;
      break;
    }
    if (IsDevicePathEnd(Node)) break;
    if (IsDevicePathEndInstance(Node)) {
      // A comma parts two instances, and InstanceStart then holds back the slash before the next
      // node.
      if (!Text.TryAppendChar(u',')) return nullptr;
      InstanceStart = true;
    } else {
      WriteNode(Writer, Node);
      // A node writer can run out of memory and still return true, as FilePathToText does, so the
      // flag has to be checked here.
      if (Writer.OutOfMemory()) return nullptr;
      if (!InstanceStart && !Text.TryAppendChar(u'/')) return nullptr;
      if (!Text.TryAppend(Writer.Written())) return nullptr;
      InstanceStart = false;
    }
    Offset += Length;
  }
  return Finish(Text);
}

CHAR16* ConvertDevicePathToText(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  return ConvertDevicePathToTextBounded(Path, DEVICE_PATH_MAX_SIZE, DisplayOnly, AllowShortcuts);
}

CHAR16* ConvertDeviceNodeToText(const EFI_DEVICE_PATH_PROTOCOL* Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  if (Node == nullptr) return nullptr;
  TEXT_WRITER Writer(DisplayOnly, AllowShortcuts);
  STRING_BUILDER Text;
  // A single node has no enclosing size to compare with, so its length is checked against the
  // header size alone.
  if (DevicePathNodeLength(Node) < DEVICE_PATH_NODE_HEADER_SIZE) {
    if (!AppendMalformed(Text, Writer, 0, false)) return nullptr;
  } else {
    WriteNode(Writer, Node);
    if (Writer.OutOfMemory() || !Text.TryAppend(Writer.Written())) return nullptr;
  }
  return Finish(Text);
}
