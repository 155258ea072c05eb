/*
 * Indexes the strings of an HII string package by id and writes the package out again once strings
 * have changed. Create walks the string blocks twice: first to check them and learn the highest
 * id, then to fill a table with one entry per id. UCS-2 texts are pointed to inside the package
 * bytes, while SCSU texts and later replacements are pool copies that the table owns. Lookups,
 * ReserveThrough, Set and Write then work on the table and the header without parsing the blocks
 * again.
 */
#include "browser/hii/string_index.h"

#include "platform/runtime/pool.h"
#include "platform/runtime/status_or.h"
#include "platform/runtime/str16.h"

namespace {

// Ids are 16-bit and start at 1, so this is both the last usable id and the most entries the table
// can need.
constexpr UINTN MAX_STRING_ID = 0xFFFF;

// A bounds-checked cursor over the string information blocks.
class BLOCK_READER {
 public:
  BLOCK_READER(const UINT8* Data, UINTN Size) : Data_(Data), Size_(Size) {}
  bool Byte(UINT8* Value) {
    // Offset_ stays at or below Size_, which the subtraction in Skip relies on.
    if (Offset_ + 1 > Size_) return false;
    *Value = Data_[Offset_++];
    return true;
  }
  // Little-endian fields at any alignment, read byte by byte: start-up reads
  // every string of every package this way, so no call per character.
  bool Word(UINT16* Value) {
    if (Offset_ + 2 > Size_) return false;
    *Value = static_cast<UINT16>(Data_[Offset_] | (Data_[Offset_ + 1] << 8));
    Offset_ += 2;
    return true;
  }
  bool Dword(UINT32* Value) {
    if (Offset_ + 4 > Size_) return false;
    *Value = static_cast<UINT32>(Data_[Offset_]) | (static_cast<UINT32>(Data_[Offset_ + 1]) << 8) |
             (static_cast<UINT32>(Data_[Offset_ + 2]) << 16) | (static_cast<UINT32>(Data_[Offset_ + 3]) << 24);
    Offset_ += 4;
    return true;
  }
  bool Skip(UINTN Count) {
    // Comparing with what is left, rather than adding Count to the offset, cannot wrap for a huge
    // Count taken from the data.
    if (Count > Size_ - Offset_) return false;
    Offset_ += Count;
    return true;
  }
  // A NUL-terminated UCS-2 text: where it starts and its size with the NUL.
  bool Ucs2(const UINT8** Text, UINT32* Size) {
    const UINTN Start = Offset_;
    // Steps by whole characters, since a NUL needs both bytes zero: 41 00 00 00 is "A" with Size
    // 4, and the zero high byte of the letter does not end the text.
    UINTN At = Offset_;
    while (At + 2 <= Size_ && (Data_[At] | Data_[At + 1]) != 0) At += 2;
    if (At + 2 > Size_) return false;
    Offset_ = At + 2;
    *Text = Data_ + Start;
    *Size = static_cast<UINT32>(Offset_ - Start);
    return true;
  }
  // A NUL-terminated SCSU text, not decoded yet.
  bool Scsu(const UINT8** Text) {
    const UINTN Start = Offset_;
    // The NUL is consumed too, so the next read starts at the following string or block. Finding
    // it here is what lets DecodeScsu run without a size.
    for (;;) {
      UINT8 Char;
      if (!Byte(&Char)) return false;
      if (Char == 0) break;
    }
    *Text = Data_ + Start;
    return true;
  }

 private:
  const UINT8* Data_;
  UINTN Size_;
  UINTN Offset_ = 0;
};

enum class TEXT_FORM { UCS2, SCSU, DUPLICATE };

// Walks the blocks, calling Visit(Id, Form, Text, Size, DuplicateOf) for
// every string; strings whose id would pass 0xFFFF are dropped. False for
// blocks that run past the package or never end.
template <typename VISIT>
bool WalkBlocks(const UINT8* Blocks, UINTN Size, UINTN* LastId, VISIT Visit) {
  BLOCK_READER Reader(Blocks, Size);
  // The id the next string gets. It is wider than EFI_STRING_ID, so strings and skips past 0xFFFF
  // keep counting up instead of wrapping to ids already in use.
  UINTN Id = 1;
  auto Emit = [&](TEXT_FORM Form, const UINT8* Text, UINT32 TextSize, UINT16 Of) {
    if (Id <= MAX_STRING_ID) Visit(static_cast<EFI_STRING_ID>(Id), Form, Text, TextSize, Of);
    ++Id;
  };
  for (;;) {
    UINT8 Type;
    if (!Reader.Byte(&Type)) return false;
    const UINT8* Text = nullptr;
    UINT32 TextSize = 0;
    UINT8 Font;
    UINT16 Count;
    switch (Type) {
      // Id is one past the last string or skipped id: two strings and a SKIP1 of 3 leave Id at 6
      // and LastId at 5. An empty package gives 0.
      case EFI_HII_SIBT_END:
        *LastId = Id - 1 > MAX_STRING_ID ? MAX_STRING_ID : Id - 1;
        return true;
      case EFI_HII_SIBT_STRING_SCSU_FONT:
      case EFI_HII_SIBT_STRING_SCSU:
        // The font byte sits between the block type and the text and is read just to step over it.
        if (Type == EFI_HII_SIBT_STRING_SCSU_FONT && !Reader.Byte(&Font)) return false;
        if (!Reader.Scsu(&Text)) return false;
        Emit(TEXT_FORM::SCSU, Text, 0, 0);
        break;
      case EFI_HII_SIBT_STRINGS_SCSU_FONT:
      case EFI_HII_SIBT_STRINGS_SCSU:
        if (Type == EFI_HII_SIBT_STRINGS_SCSU_FONT && !Reader.Byte(&Font)) return false;
        // One count precedes the run, and its strings take consecutive ids. A count larger than
        // the package can hold ends in a failed read.
        if (!Reader.Word(&Count)) return false;
        for (UINT16 I = 0; I < Count; ++I) {
          if (!Reader.Scsu(&Text)) return false;
          Emit(TEXT_FORM::SCSU, Text, 0, 0);
        }
        break;
      case EFI_HII_SIBT_STRING_UCS2_FONT:
      case EFI_HII_SIBT_STRING_UCS2:
        if (Type == EFI_HII_SIBT_STRING_UCS2_FONT && !Reader.Byte(&Font)) return false;
        if (!Reader.Ucs2(&Text, &TextSize)) return false;
        Emit(TEXT_FORM::UCS2, Text, TextSize, 0);
        break;
      case EFI_HII_SIBT_STRINGS_UCS2_FONT:
      case EFI_HII_SIBT_STRINGS_UCS2:
        if (Type == EFI_HII_SIBT_STRINGS_UCS2_FONT && !Reader.Byte(&Font)) return false;
        if (!Reader.Word(&Count)) return false;
        for (UINT16 I = 0; I < Count; ++I) {
          if (!Reader.Ucs2(&Text, &TextSize)) return false;
          Emit(TEXT_FORM::UCS2, Text, TextSize, 0);
        }
        break;
      case EFI_HII_SIBT_DUPLICATE: {
        UINT16 Of;
        if (!Reader.Word(&Of)) return false;
        Emit(TEXT_FORM::DUPLICATE, nullptr, 0, Of);
        break;
      }
      case EFI_HII_SIBT_SKIP2:
        if (!Reader.Word(&Count)) return false;
        // Skipped ids get no Visit call, so their table entries stay empty.
        Id += Count;
        break;
      case EFI_HII_SIBT_SKIP1: {
        UINT8 Skip;
        if (!Reader.Byte(&Skip)) return false;
        Id += Skip;
        break;
      }
      case EFI_HII_SIBT_EXT1:
      case EFI_HII_SIBT_EXT2:
      case EFI_HII_SIBT_EXT4: {
        // Font definitions and other extended blocks carry their own length.
        UINT8 Type2;
        if (!Reader.Byte(&Type2)) return false;
        UINT32 BlockLength = 0;
        UINT32 HeaderLength = 0;
        if (Type == EFI_HII_SIBT_EXT1) {
          UINT8 Length8;
          if (!Reader.Byte(&Length8)) return false;
          BlockLength = Length8;
          HeaderLength = 3;
        } else if (Type == EFI_HII_SIBT_EXT2) {
          UINT16 Length16;
          if (!Reader.Word(&Length16)) return false;
          BlockLength = Length16;
          HeaderLength = 4;
        } else {
          if (!Reader.Dword(&BlockLength)) return false;
          HeaderLength = 6;
        }
        // BlockLength counts from the type byte, so what was already read is subtracted: an EXT2
        // block of length 20 has 4 bytes read and 16 to skip. A length below the header's would
        // make the subtraction wrap and is refused.
        if (BlockLength < HeaderLength || !Reader.Skip(BlockLength - HeaderLength)) return false;
        break;
      }
      default:
        // An unknown block has no known size, so the walk could not find the block after it.
        return false;
    }
  }
}

// SCSU text in its single-byte form with the default windows: ASCII, and
// Latin-1 through the default window at U+0080. Tags that switch windows or
// modes are stepped over with their arguments. Count only measures when Out
// is null.
UINTN DecodeScsu(const UINT8* Text, CHAR16* Out) {
  // Measuring and filling run the same loop, so a buffer of the measured count fits exactly. The
  // count includes the NUL.
  UINTN Count = 0;
  auto Put = [&](CHAR16 Char) {
    if (Out != nullptr) Out[Count] = Char;
    ++Count;
  };
  for (UINTN I = 0; Text[I] != 0; ++I) {
    const UINT8 Byte = Text[I];
    // Bytes from 0x80 up keep their value as the code point, so 0xE9 becomes U+00E9. The branches
    // below see just the remaining control bytes.
    if (Byte == 0x09 || Byte == 0x0A || Byte == 0x0D || Byte >= 0x20) {
      Put(Byte);
    } else if ((Byte >= 0x01 && Byte <= 0x08) || (Byte >= 0x18 && Byte <= 0x1F)) {
      // These tags take one argument. If that is the NUL, the text ends here, as stepping past it
      // would read beyond the string.
      if (Text[I + 1] == 0) break;
      ++I;
    } else if (Byte == 0x0B) {
      if (Text[I + 1] == 0 || Text[I + 2] == 0) break;
      I += 2;
    } else if (Byte == 0x0E) {
      // SQU: one big-endian UCS-2 character.
      if (Text[I + 1] == 0 || Text[I + 2] == 0) break;
      // For example, 0E 20 AC becomes U+20AC.
      Put(static_cast<CHAR16>((Text[I + 1] << 8) | Text[I + 2]));
      I += 2;
    }
  }
  Put(0);
  return Count;
}

CHAR8 AsciiLower(CHAR8 Char) { return Char >= 'A' && Char <= 'Z' ? static_cast<CHAR8>(Char + 32) : Char; }

// An entry ends at ';' or the NUL: "fr-FR;fr-CA" gives 5 and an empty list gives 0.
UINTN EntryLength(const CHAR8* List) {
  UINTN Length = 0;
  while (List[Length] != 0 && List[Length] != ';') ++Length;
  return Length;
}

}  // namespace

// Takes lengths because an entry inside a language list ends at ';' and not at a NUL. Unequal
// lengths fail at once, so "en" does not match "en-US".
bool SameLanguage(const CHAR8* Left, UINTN LeftLength, const CHAR8* Right, UINTN RightLength) {
  if (LeftLength != RightLength) return false;
  for (UINTN I = 0; I < LeftLength; ++I) {
    if (AsciiLower(Left[I]) != AsciiLower(Right[I])) return false;
  }
  return true;
}

// The package is checked before anything is allocated, and Made owns the half-built index until
// the end. *Index therefore stays null on each error, and an early return frees what was built.
EFI_STATUS STRING_INDEX::Create(const UINT8* Package, UINT32 Length, STRING_INDEX** Index) {
  *Index = nullptr;
  if (Length < SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + 1) return EFI_INVALID_PARAMETER;
  UINT32 HeaderSize;
  UINT32 StringInfoOffset;
  // Copied out because the package bytes need not be aligned for a UINT32.
  CopyMem(&HeaderSize, Package + __builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, HdrSize), 4);
  CopyMem(&StringInfoOffset, Package + __builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, StringInfoOffset), 4);
  // These limits keep the subtractions below from wrapping: Room needs a header longer than its
  // fixed part, and BlocksSize an offset within Length.
  if (HeaderSize < SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + 1 || HeaderSize > Length || StringInfoOffset < HeaderSize ||
      StringInfoOffset > Length) {
    return EFI_INVALID_PARAMETER;
  }
  const auto* Languages = reinterpret_cast<const CHAR8*>(Package + SIZE_OF_EFI_HII_STRING_PACKAGE_HDR);
  const UINTN Room = HeaderSize - SIZE_OF_EFI_HII_STRING_PACKAGE_HDR;
  UINTN LanguagesLength = 0;
  while (LanguagesLength < Room && Languages[LanguagesLength] != 0) ++LanguagesLength;
  // The first test proves that there is a NUL inside the header, which EntryLength then relies on.
  if (LanguagesLength == Room || EntryLength(Languages) == 0) return EFI_INVALID_PARAMETER;

  const UINT8* Blocks = Package + StringInfoOffset;
  const UINTN BlocksSize = Length - StringInfoOffset;
  UINTN LastId = 0;
  // A dry run that visits nothing: it proves the blocks well formed and gives LastId, so the table
  // is sized once and the second walk can ignore its result.
  if (!WalkBlocks(Blocks, BlocksSize, &LastId, [](EFI_STRING_ID, TEXT_FORM, const UINT8*, UINT32, UINT16) {})) {
    return EFI_INVALID_PARAMETER;
  }
  POOL_PTR<STRING_INDEX> Made(PoolNew<STRING_INDEX>());
  if (!Made) return EFI_OUT_OF_RESOURCES;
  Made->Header_ = Package;
  Made->HeaderSize_ = HeaderSize;
  Made->Languages_ = Languages;
  // The table must exist before LastId_ is set, because the destructor releases LastId_ entries.
  TRY_STATUS(Made->Grow(LastId));
  Made->LastId_ = static_cast<EFI_STRING_ID>(LastId);
  bool OutOfMemory = false;
  STRING_INDEX* Filling = Made.Get();
  (void)WalkBlocks(Blocks, BlocksSize, &LastId,
                   [&](EFI_STRING_ID Id, TEXT_FORM Form, const UINT8* Text, UINT32 Size, UINT16 Of) {
                     ENTRY& Entry = Filling->Entries_[Id - 1];
                     if (Form == TEXT_FORM::UCS2) {
                       Entry = {Text, Size, FALSE};
                       return;
                     }
                     if (Form == TEXT_FORM::DUPLICATE) {
                       // Earlier ids are already filled, so chains resolve in one pass: 3 copying
                       // 2 copying 1 works. A zero, own or later id leaves the entry empty.
                       if (Of == 0 || Of >= Id) return;  // only an earlier string can be copied
                       const ENTRY& Source = Filling->Entries_[Of - 1];
                       // Package text can be shared, but pool text needs a copy per entry, or the
                       // destructor would free the same memory twice.
                       if (!Source.Owned) {
                         Entry = Source;
                         return;
                       }
                       void* Copy = AllocateCopyPool(Source.Text, Source.Size);
                       // The walk goes on after a failed allocation, and the flag turns it into an
                       // error when the walk is over.
                       if (Copy == nullptr) OutOfMemory = true;
                       Entry = {static_cast<const UINT8*>(Copy), Source.Size, Copy != nullptr};
                       return;
                     }
                     const UINTN Count = DecodeScsu(Text, nullptr);
                     auto* Decoded = static_cast<CHAR16*>(AllocatePool(Count * sizeof(CHAR16)));
                     if (Decoded == nullptr) {
                       OutOfMemory = true;
                       return;
                     }
                     (void)DecodeScsu(Text, Decoded);
                     Entry = {reinterpret_cast<const UINT8*>(Decoded), static_cast<UINT32>(Count * sizeof(CHAR16)),
                              TRUE};
                   });
  if (OutOfMemory) return EFI_OUT_OF_RESOURCES;
  *Index = Made.Release();
  return EFI_SUCCESS;
}

// Lays out the fixed header, the language with its NUL and one end block. For "en-US" the language
// takes 6 bytes, so the end block sits 6 bytes after the fixed header.
EFI_STATUS STRING_INDEX::NewPackageBytes(const CHAR8* Language, UINT8** Bytes, UINT32* Length) {
  const UINTN LanguageSize = AsciiStrLen(Language) + 1;
  const UINTN HeaderSize = SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + LanguageSize;
  const UINTN Size = HeaderSize + 1;  // the end block
  // The length field of a package header is 24 bits wide, so a larger size could not be stored.
  if (Size > EFI_HII_PACKAGE_MAX_LENGTH) return EFI_INVALID_PARAMETER;
  auto* Made = static_cast<UINT8*>(AllocateZeroPool(Size));
  if (Made == nullptr) return EFI_OUT_OF_RESOURCES;
  EFI_HII_STRING_PACKAGE_HDR Header = {};
  Header.Header.Set(static_cast<UINT32>(Size), EFI_HII_PACKAGE_STRINGS);
  Header.HdrSize = static_cast<UINT32>(HeaderSize);
  Header.StringInfoOffset = static_cast<UINT32>(HeaderSize);
  CopyMem(Made, &Header, SIZE_OF_EFI_HII_STRING_PACKAGE_HDR);
  CopyMem(Made + SIZE_OF_EFI_HII_STRING_PACKAGE_HDR, Language, LanguageSize);
  Made[HeaderSize] = EFI_HII_SIBT_END;
  *Bytes = Made;
  *Length = static_cast<UINT32>(Size);
  return EFI_SUCCESS;
}

// Leaves the entry as one without a string, so releasing it a second time frees nothing. Package
// text is not the index's to free.
void STRING_INDEX::Release(ENTRY& Entry) {
  if (Entry.Owned) {
    SecureZeroMem(const_cast<UINT8*>(Entry.Text), Entry.Size);
    FreePool(const_cast<UINT8*>(Entry.Text));
  }
  Entry = {nullptr, 0, FALSE};
}

STRING_INDEX::~STRING_INDEX() {
  // Slots past LastId_ are spare capacity and hold no text.
  for (UINTN I = 0; I < LastId_; ++I) Release(Entries_[I]);
  FreePool(Entries_);
}

// Callers pass at most 0xFFFF, so the capped capacity still covers Count. Moving LastId_ is left
// to them.
EFI_STATUS STRING_INDEX::Grow(UINTN Count) {
  if (Count <= Capacity_) return EFI_SUCCESS;
  // Doubling keeps a run of NewString calls from copying the table each time.
  UINTN NewCapacity = Capacity_ == 0 ? Count : Capacity_;
  while (NewCapacity < Count) NewCapacity *= 2;
  // From 40000 entries, a request for 40001 doubles to 80000 and is cut to 65535.
  if (NewCapacity > MAX_STRING_ID) NewCapacity = MAX_STRING_ID;
  auto* Grown = static_cast<ENTRY*>(
      ReallocatePool(Entries_, Capacity_ * sizeof(ENTRY), NewCapacity * sizeof(ENTRY)));
  if (Grown == nullptr) return EFI_OUT_OF_RESOURCES;
  // New slots must read as empty: Find and Write take a null Text as no string, and Release looks
  // at Owned.
  ZeroMem(Grown + Capacity_, (NewCapacity - Capacity_) * sizeof(ENTRY));
  Entries_ = Grown;
  Capacity_ = NewCapacity;
  return EFI_SUCCESS;
}

bool STRING_INDEX::HasPrimaryLanguage(const CHAR8* Language) const {
  return SameLanguage(Languages_, EntryLength(Languages_), Language, AsciiStrLen(Language));
}

bool STRING_INDEX::HasSecondaryLanguage(const CHAR8* Language) const {
  const UINTN WantedLength = AsciiStrLen(Language);
  // Starts at the end of the first entry, so the primary language is not compared here.
  const CHAR8* Entry = Languages_ + EntryLength(Languages_);
  while (*Entry == ';') {
    ++Entry;
    const UINTN Length = EntryLength(Entry);
    // An empty entry, as in "en;;fr", matches nothing, not even an empty Language.
    if (Length != 0 && SameLanguage(Entry, Length, Language, WantedLength)) return true;
    Entry += Length;
  }
  return false;
}

UINTN STRING_INDEX::PrimaryLanguageLength() const { return EntryLength(Languages_); }

bool STRING_INDEX::Find(EFI_STRING_ID Id, const UINT8** Text, UINTN* Size) const {
  // Id 0 is ruled out first, as it would index before the table. Reserved and skipped ids have a
  // null Text and count as missing.
  if (Id == 0 || Id > LastId_ || Entries_[Id - 1].Text == nullptr) return false;
  *Text = Entries_[Id - 1].Text;
  *Size = Entries_[Id - 1].Size;
  return true;
}

EFI_STATUS STRING_INDEX::ReserveThrough(EFI_STRING_ID Id) {
  if (Id <= LastId_) return EFI_SUCCESS;
  TRY_STATUS(Grow(Id));
  // Moved after Grow succeeded, so a failure changes nothing. The new slots are already zero.
  LastId_ = Id;
  Changed_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS STRING_INDEX::Set(EFI_STRING_ID Id, const CHAR16* Text) {
  if (Id == 0 || Id > LastId_) return EFI_NOT_FOUND;
  const UINTN Size = StrSize(Text);
  if (Size > 0xFFFFFFFFU) return EFI_INVALID_PARAMETER;
  // Copied before the old text is released: a failed allocation keeps the old string, and Text may
  // even point at it.
  void* Copy = AllocateCopyPool(Text, Size);
  if (Copy == nullptr) return EFI_OUT_OF_RESOURCES;
  Release(Entries_[Id - 1]);
  Entries_[Id - 1] = {static_cast<const UINT8*>(Copy), static_cast<UINT32>(Size), TRUE};
  Changed_ = true;
  return EFI_SUCCESS;
}

void STRING_INDEX::Write(BYTE_WRITER& Writer) const {
  // The writer may already hold other data, so the length and the patched fields are counted from
  // here.
  const UINTN Start = Writer.Offset;
  Writer.Put(Header_, HeaderSize_);
  // Next is the id a reader would give the next block. With strings at 1 and 4, Next is 2 when Id
  // reaches 4, so two ids are skipped.
  UINTN Next = 1;
  for (UINTN Id = 1; Id <= LastId_; ++Id) {
    const ENTRY& Entry = Entries_[Id - 1];
    if (Entry.Text == nullptr) continue;
    WriteSkipBlocks(Writer, Id - Next);
    WriteUcs2Block(Writer, Entry.Text, Entry.Size);
    Next = Id + 1;
  }
  // Reserved ids at the end stay reserved in the written package.
  WriteSkipBlocks(Writer, LastId_ + 1 - Next);
  Writer.PutByte(EFI_HII_SIBT_END);
  // The blocks now start right after the header.
  EFI_HII_PACKAGE_HEADER Header;
  Header.Set(static_cast<UINT32>(Writer.Offset - Start), EFI_HII_PACKAGE_STRINGS);
  // Patched afterwards because the length is known once the end block is out. The copied header
  // still holds the old length and block offset until then.
  Writer.PutAt(Start, &Header, sizeof(Header));
  Writer.PutAt(Start + __builtin_offsetof(EFI_HII_STRING_PACKAGE_HDR, StringInfoOffset), &HeaderSize_,
               sizeof(HeaderSize_));
}
