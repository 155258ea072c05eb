#include "shell/commands/drivers/pdb_name.h"

#include "platform/runtime/pool.h"

namespace {

constexpr UINT32 PE_SIGNATURE_OFFSET_FIELD = 0x3C;
constexpr UINT16 PE32_MAGIC = 0x10B;
constexpr UINT16 PE32_PLUS_MAGIC = 0x20B;
constexpr UINT32 TE_HEADER_SIZE = 40;
constexpr UINT32 DEBUG_DIRECTORY_INDEX = 6;
constexpr UINT32 DEBUG_ENTRY_SIZE = 28;
constexpr UINT32 CODEVIEW_TYPE = 2;

// Bounded reads of the image: every offset and size is checked against the
// image's size before anything is read, so a damaged header reads nothing.
class IMAGE_BYTES {
 public:
  IMAGE_BYTES(const VOID* Base, UINT64 Size) : Base_(static_cast<const UINT8*>(Base)), Size_(Size) {}

  bool Fits(UINT64 Offset, UINT64 Length) const { return Offset <= Size_ && Length <= Size_ - Offset; }

  template <typename T>
  bool Read(UINT64 Offset, T* Value) const {
    if (!Fits(Offset, sizeof(T))) return false;
    CopyMem(Value, Base_ + Offset, sizeof(T));
    return true;
  }

  // A NUL-terminated name at Offset that ends inside the image.
  const CHAR8* Name(UINT64 Offset) const {
    if (!Fits(Offset, 1)) return nullptr;
    for (UINT64 I = Offset; I < Size_; ++I) {
      if (Base_[I] == 0) return reinterpret_cast<const CHAR8*>(Base_ + Offset);
    }
    return nullptr;
  }

 private:
  const UINT8* Base_;
  UINT64 Size_;
};

struct DEBUG_DIRECTORY {
  UINT32 Rva = 0;
  UINT32 Size = 0;
  // What to subtract from an address in the image to find its offset in the
  // bytes: a TE image lacks the headers it stripped.
  UINT64 Adjust = 0;
};

bool FindPeDirectory(const IMAGE_BYTES& Bytes, DEBUG_DIRECTORY* Directory) {
  UINT32 PeOffset = 0;
  UINT32 Signature = 0;
  UINT16 Magic = 0;
  if (!Bytes.Read(PE_SIGNATURE_OFFSET_FIELD, &PeOffset) || !Bytes.Read(PeOffset, &Signature) ||
      Signature != 0x00004550 || !Bytes.Read(UINT64{PeOffset} + 24, &Magic)) {
    return false;
  }
  // The directory count and the directories follow the fields both formats
  // share; PE32+ has four more bytes of them.
  const UINT64 Optional = UINT64{PeOffset} + 24;
  const UINT64 CountOffset = Optional + (Magic == PE32_PLUS_MAGIC ? 108 : 92);
  if (Magic != PE32_MAGIC && Magic != PE32_PLUS_MAGIC) return false;
  UINT32 Count = 0;
  if (!Bytes.Read(CountOffset, &Count) || Count <= DEBUG_DIRECTORY_INDEX) return false;
  const UINT64 Entry = CountOffset + 4 + 8 * DEBUG_DIRECTORY_INDEX;
  return Bytes.Read(Entry, &Directory->Rva) && Bytes.Read(Entry + 4, &Directory->Size);
}

bool FindTeDirectory(const IMAGE_BYTES& Bytes, DEBUG_DIRECTORY* Directory) {
  UINT16 Stripped = 0;
  if (!Bytes.Read(6, &Stripped) || !Bytes.Read(32, &Directory->Rva) || !Bytes.Read(36, &Directory->Size)) {
    return false;
  }
  if (Stripped < TE_HEADER_SIZE) return false;
  Directory->Adjust = Stripped - TE_HEADER_SIZE;
  return true;
}

// The record's name field lies this far into it, by its signature.
UINT64 NameOffset(UINT32 Signature) {
  switch (Signature) {
    case 0x3031424E:  // "NB10"
      return 16;
    case 0x53445352:  // "RSDS"
      return 24;
    case 0x434F544D:  // "MTOC"
      return 20;
    default:
      return 0;
  }
}

}  // namespace

const CHAR8* FindPdbFileName(const VOID* Image, UINT64 Size) {
  if (Image == nullptr) return nullptr;
  const IMAGE_BYTES Bytes(Image, Size);
  UINT16 Signature = 0;
  if (!Bytes.Read(0, &Signature)) return nullptr;
  DEBUG_DIRECTORY Directory;
  const bool Found = Signature == 0x5A4D   ? FindPeDirectory(Bytes, &Directory)  // "MZ"
                     : Signature == 0x5A56 ? FindTeDirectory(Bytes, &Directory)  // "VZ"
                                           : false;
  if (!Found || Directory.Rva < Directory.Adjust || Directory.Size == 0) return nullptr;
  const UINT64 First = Directory.Rva - Directory.Adjust;
  if (!Bytes.Fits(First, Directory.Size)) return nullptr;
  for (UINT64 Entry = First; Entry + DEBUG_ENTRY_SIZE <= First + Directory.Size; Entry += DEBUG_ENTRY_SIZE) {
    UINT32 Type = 0;
    UINT32 DataRva = 0;
    if (!Bytes.Read(Entry + 12, &Type) || !Bytes.Read(Entry + 20, &DataRva)) return nullptr;
    if (Type != CODEVIEW_TYPE) continue;
    if (DataRva < Directory.Adjust) return nullptr;
    const UINT64 Record = DataRva - Directory.Adjust;
    UINT32 RecordSignature = 0;
    if (!Bytes.Read(Record, &RecordSignature)) return nullptr;
    const UINT64 Offset = NameOffset(RecordSignature);
    return Offset == 0 ? nullptr : Bytes.Name(Record + Offset);
  }
  return nullptr;
}
