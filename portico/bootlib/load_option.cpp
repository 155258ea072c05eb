/*
 * Converts load options between the packed bytes of a UEFI variable and a LOAD_OPTION_RECORD that
 * owns separate copies. Reading has two stages: ParseLoadOption checks the bytes and returns
 * pointers into them, then LoadOptionFromBytes copies the parts out, so the source buffer need not
 * outlive the call. LoadOptionToBytes lays the parts out again in the same order.
 * ReplaceFirstFilePath and SetFilePath edit the path list in memory; a stored variable changes
 * when a caller writes the record back.
 */
#include "portico/bootlib/load_option.h"

#include "devpath/devpath.h"
#include "platform/runtime/str16.h"

namespace {

constexpr UINTN HEAD_SIZE = sizeof(EFI_LOAD_OPTION_HEAD);

// Goes byte by byte, low byte first, because the fields may sit at odd addresses: 0x34 0x12 gives
// 0x1234.
UINT16 ReadUint16(const UINT8* Bytes) { return static_cast<UINT16>(Bytes[0] | (Bytes[1] << 8)); }

// Bytes of the description from Start up to and including its NUL, or 0 when
// no NUL occurs before End.
UINTN DescriptionSize(const UINT8* Start, const UINT8* End) {
  // The bound of two bytes keeps an odd last byte from being read as half a unit. An empty
  // description still returns 2 for its NUL, so 0 can only mean that none was found.
  for (const UINT8* Unit = Start; End - Unit >= 2; Unit += 2) {
    if (ReadUint16(Unit) == 0) return static_cast<UINTN>(Unit - Start) + 2;
  }
  return 0;
}

// The node walk of a stored file path list: every node at least a header long
// and inside the list, up to the first end-of-path node.
bool IsFilePathListSound(const UINT8* List, UINTN Length) {
  UINTN Offset = 0;
  // Offset never passes Length, since each node was checked against the bytes left, so this
  // unsigned subtraction cannot wrap.
  while (Length - Offset >= DEVICE_PATH_NODE_HEADER_SIZE) {
    const UINT8 Type = List[Offset];
    const UINT8 SubType = List[Offset + 1];
    const UINTN NodeLength = ReadUint16(List + Offset + 2);
    // The lower bound also guarantees progress: a node length of 0 would otherwise repeat the same
    // node for ever.
    if (NodeLength < DEVICE_PATH_NODE_HEADER_SIZE || NodeLength > Length - Offset) return false;
    // Paths after the first end node are not walked; they are carried along as plain bytes.
    if (Type == END_DEVICE_PATH_TYPE && SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE) return true;
    Offset += NodeLength;
  }
  return false;
}

}  // namespace

// The pointers in the result lead into Data, which must outlive them. For 19 bytes with the
// description "Hi" and a 4-byte list, the description starts at 6 and takes 6 bytes, the list
// starts at 12, and the optional data is the 3 bytes from 16.
STATUS_OR<LOAD_OPTION_LAYOUT> ParseLoadOption(const UINT8* Data, UINTN Size) {
  if (Data == nullptr || Size <= HEAD_SIZE) return STATUS_OR<LOAD_OPTION_LAYOUT>::Failure(EFI_INVALID_PARAMETER);
  LOAD_OPTION_LAYOUT Layout;
  Layout.Attributes = static_cast<UINT32>(ReadUint16(Data)) | (static_cast<UINT32>(ReadUint16(Data + 2)) << 16);
  Layout.FilePathListLength = ReadUint16(Data + 4);
  Layout.Description = Data + HEAD_SIZE;
  Layout.DescriptionSize = DescriptionSize(Data + HEAD_SIZE, Data + Size);
  // The description check comes before the list pointer is formed, as the list begins where the
  // description ends. The subtraction cannot wrap because the description was measured inside the
  // data.
  if (Layout.FilePathListLength == 0 || Layout.DescriptionSize == 0 ||
      Size - HEAD_SIZE - Layout.DescriptionSize < Layout.FilePathListLength) {
    return STATUS_OR<LOAD_OPTION_LAYOUT>::Failure(EFI_INVALID_PARAMETER);
  }
  Layout.FilePathList = Layout.Description + Layout.DescriptionSize;
  if (!IsFilePathListSound(Layout.FilePathList, Layout.FilePathListLength)) {
    return STATUS_OR<LOAD_OPTION_LAYOUT>::Failure(EFI_INVALID_PARAMETER);
  }
  const UINT8* OptionalData = Layout.FilePathList + Layout.FilePathListLength;
  Layout.OptionalDataSize = static_cast<UINTN>(Data + Size - OptionalData);
  if (Layout.OptionalDataSize != 0) Layout.OptionalData = OptionalData;
  return Layout;
}

STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>> LoadOptionFromBytes(const UINT8* Data, UINTN Size) {
  using RESULT = STATUS_OR<POOL_PTR<LOAD_OPTION_RECORD>>;
  auto Layout = ParseLoadOption(Data, Size);
  if (Layout.IsError()) return RESULT::Failure(Layout.Status());
  const LOAD_OPTION_LAYOUT& Parts = Layout.Value();
  // The record keeps this size in 32 bits, so a larger one would be cut short by the cast below.
  if (Parts.OptionalDataSize > 0xFFFFFFFFu) return RESULT::Failure(EFI_INVALID_PARAMETER);
  POOL_PTR<LOAD_OPTION_RECORD> Record(PoolNew<LOAD_OPTION_RECORD>());
  if (!Record) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  Record->Attributes = Parts.Attributes;
  // The copy also gives the text an aligned home; in the variable it may start at an odd address.
  Record->Description.Reset(static_cast<CHAR16*>(AllocateCopyPool(Parts.Description, Parts.DescriptionSize)));
  Record->FilePath.Reset(
      static_cast<EFI_DEVICE_PATH_PROTOCOL*>(AllocateCopyPool(Parts.FilePathList, Parts.FilePathListLength)));
  Record->FilePathListLength = Parts.FilePathListLength;
  // One check serves both allocations: whichever succeeded is freed with Record on return.
  if (!Record->Description || !Record->FilePath) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  if (Parts.OptionalData != nullptr) {
    Record->OptionalData.Reset(static_cast<UINT8*>(AllocateCopyPool(Parts.OptionalData, Parts.OptionalDataSize)));
    if (!Record->OptionalData) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
    Record->OptionalDataSize = static_cast<UINT32>(Parts.OptionalDataSize);
  }
  return Record;
}

STATUS_OR<LOAD_OPTION_BYTES> LoadOptionToBytes(const LOAD_OPTION_RECORD& Record) {
  using RESULT = STATUS_OR<LOAD_OPTION_BYTES>;
  if (!Record.FilePath || Record.FilePathListLength == 0) return RESULT::Failure(EFI_INVALID_PARAMETER);
  // A record without a description is written with a lone NUL, since the parser refuses bytes in
  // which it finds no terminator.
  const CHAR16* Description = Record.Description ? Record.Description.Get() : u"";
  const UINTN DescriptionSize = StrSize(Description);
  const UINTN Size = HEAD_SIZE + DescriptionSize + Record.FilePathListLength + Record.OptionalDataSize;
  LOAD_OPTION_BYTES Bytes;
  Bytes.Data.Reset(static_cast<UINT8*>(AllocatePool(Size)));
  if (!Bytes.Data) return RESULT::Failure(EFI_OUT_OF_RESOURCES);
  const EFI_LOAD_OPTION_HEAD Head = {Record.Attributes, Record.FilePathListLength};
  UINT8* Cursor = Bytes.Data.Get();
  CopyMem(Cursor, &Head, HEAD_SIZE);
  // Cursor moves inside the call, so each copy starts where the previous part ended; these lines
  // must stay in this order.
  CopyMem(Cursor += HEAD_SIZE, Description, DescriptionSize);
  CopyMem(Cursor += DescriptionSize, Record.FilePath.Get(), Record.FilePathListLength);
  if (Record.OptionalDataSize != 0) CopyMem(Cursor + Record.FilePathListLength, Record.OptionalData.Get(), Record.OptionalDataSize);
  Bytes.Size = Size;
  return Bytes;
}

EFI_STATUS ReplaceFirstFilePath(LOAD_OPTION_RECORD& Record, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  UINTN NewSize = 0;
  if (Path == nullptr || EFI_ERROR(ValidateDevicePath(Path, DEVICE_PATH_MAX_SIZE, &NewSize))) {
    return EFI_INVALID_PARAMETER;
  }
  // The paths after the first stay byte for byte; a list that holds only one
  // path (or none that parses) keeps nothing after it.
  UINTN FirstSize = 0;
  UINTN Rest = 0;
  // Measures the first path so that what follows it can be kept. With a 60-byte list whose first
  // path takes 40, a new path of 28 bytes keeps 20 and gives a list of 48.
  if (Record.FilePath &&
      !EFI_ERROR(ValidateDevicePath(Record.FilePath.Get(), Record.FilePathListLength, &FirstSize))) {
    Rest = Record.FilePathListLength - FirstSize;
  }
  // The list length is a 16-bit field in both the record and the stored head.
  if (NewSize + Rest > 0xFFFF) return EFI_INVALID_PARAMETER;
  POOL_PTR<UINT8> List(static_cast<UINT8*>(AllocatePool(NewSize + Rest)));
  if (!List) return EFI_OUT_OF_RESOURCES;
  CopyMem(List.Get(), Path, NewSize);
  if (Rest != 0) CopyMem(List.Get() + NewSize, reinterpret_cast<const UINT8*>(Record.FilePath.Get()) + FirstSize, Rest);
  // The old list is released only after both copies, so Path may point into it, and each failure
  // above leaves the record as it was.
  Record.FilePath.Reset(reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(List.Release()));
  Record.FilePathListLength = static_cast<UINT16>(NewSize + Rest);
  return EFI_SUCCESS;
}

EFI_STATUS SetFilePath(LOAD_OPTION_RECORD& Record, const EFI_DEVICE_PATH_PROTOCOL* Path) {
  // Emptying the list first leaves nothing to keep behind the new path. It also means that a
  // failure leaves the record without a path, and that Path must not point into the record's own
  // list.
  Record.FilePath.Reset();
  Record.FilePathListLength = 0;
  return ReplaceFirstFilePath(Record, Path);
}
