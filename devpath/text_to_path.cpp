// Text to paths and nodes.
#include "devpath/node_table.h"
#include "devpath/path_buffer.h"

namespace {

// Builds the node that Text names; the builder holds it on success.
EFI_STATUS ReadNode(CHAR16_VIEW Text, NODE_BUILDER& Builder) {
  NODE_TEXT Split;
  if (Text.IsEmpty() || !SplitNodeText(Text, &Split)) return EFI_INVALID_PARAMETER;
  if (!Split.HasArguments) {
    // Anything that is not Name(...) is a file path.
    auto* Node = Builder.NewBytes(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, DEVICE_PATH_NODE_HEADER_SIZE,
                                  (Text.Length + 1) * sizeof(CHAR16));
    if (Node == nullptr) return Builder.Status();
    CopyMem(Node + DEVICE_PATH_NODE_HEADER_SIZE, Text.Data, Text.Length * sizeof(CHAR16));
    return EFI_SUCCESS;
  }
  const NODE_TEXT_ENTRY* Entry = FindNodeReader(Split.Name);
  if (Entry == nullptr) return EFI_INVALID_PARAMETER;
  ARG_READER Arguments(Split.Arguments);
  const EFI_STATUS Status = Entry->FromText(*Entry, Arguments, Builder);
  if (EFI_ERROR(Status)) return Status;
  // A reader that returned success built its node.
  return Builder.Node() == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ConvertTextToDevicePath(const CHAR16* Text, EFI_DEVICE_PATH_PROTOCOL** Path) {
  if (Path == nullptr) return EFI_INVALID_PARAMETER;
  *Path = nullptr;
  if (Text == nullptr) return EFI_INVALID_PARAMETER;
  const CHAR16_VIEW Whole(Text);
  if (Whole.IsEmpty()) return EFI_INVALID_PARAMETER;
  PATH_BUFFER Buffer;
  UINTN Start = 0;
  for (;;) {
    UINTN End = 0;
    CHAR16 Separator = 0;
    if (!FindSegmentEnd(Whole, Start, &End, &Separator)) return EFI_INVALID_PARAMETER;
    NODE_BUILDER Builder;
    // Blanks around a node are layout ("PciRoot(0x0) / Pci(0x1,0x0)"), not part of it.
    TRY_STATUS(ReadNode(TrimBlanks(Whole.Sub(Start, End - Start)), Builder));
    // End nodes come only from "," and the end of the text, never from Path().
    if (IsDevicePathEndType(Builder.Node())) return EFI_INVALID_PARAMETER;
    // Room is kept for the end node that Finish adds; a longer path is not one we take.
    const UINTN Length = DevicePathNodeLength(Builder.Node());
    if (Length + 2 * DEVICE_PATH_NODE_HEADER_SIZE > DEVICE_PATH_MAX_SIZE - Buffer.Size()) return EFI_INVALID_PARAMETER;
    if (!Buffer.TryAppend(Builder.Node(), Length)) return EFI_OUT_OF_RESOURCES;
    if (Separator == 0) break;
    if (Separator == u',' && !Buffer.TryAppendEnd(END_INSTANCE_DEVICE_PATH_SUBTYPE)) return EFI_OUT_OF_RESOURCES;
    Start = End + 1;
  }
  *Path = Buffer.Finish();
  return *Path == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS ConvertTextToDeviceNode(const CHAR16* Text, EFI_DEVICE_PATH_PROTOCOL** Node) {
  if (Node == nullptr) return EFI_INVALID_PARAMETER;
  *Node = nullptr;
  if (Text == nullptr) return EFI_INVALID_PARAMETER;
  const CHAR16_VIEW Whole(Text);
  UINTN End = 0;
  CHAR16 Separator = 0;
  if (!FindSegmentEnd(Whole, 0, &End, &Separator) || Separator != 0) return EFI_INVALID_PARAMETER;
  NODE_BUILDER Builder;
  TRY_STATUS(ReadNode(TrimBlanks(Whole), Builder));
  *Node = Builder.Take();
  return EFI_SUCCESS;
}
