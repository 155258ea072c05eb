// String packages (UEFI 2.10, 33.3.6): the string information blocks read
// into a table of ids, and written back out.
#include <cstring>

#include "hostfw/devices/hii_database.h"

namespace hostfw {

namespace {

// Turns the bytes of a string package into a table of ids and texts, and such a table back into
// package bytes. A bounds-checked cursor reads the blocks in order; a read that would pass the end
// returns false, and parsing then fails as a whole. Ids are not stored in the blocks but follow
// from counting, so both directions must count strings, duplicates and skips alike. Writing reuses
// the header saved by the parser and emits each string as plain UCS-2, whatever block form it came
// from.
class READER {
 public:
  READER(const UINT8* Data, size_t Size) : Data(Data), Size(Size) {}
  bool Left(size_t N) const { return Offset + N <= Size; }
  bool Byte(UINT8* Value) {
    if (!Left(1)) return false;
    *Value = Data[Offset++];
    return true;
  }
  bool Word(UINT16* Value) {
    if (!Left(2)) return false;
    // Copied rather than read through a pointer, because blocks are packed and a value may sit at
    // an odd address.
    std::memcpy(Value, Data + Offset, 2);
    Offset += 2;
    return true;
  }
  bool Dword(UINT32* Value) {
    if (!Left(4)) return false;
    std::memcpy(Value, Data + Offset, 4);
    Offset += 4;
    return true;
  }
  bool Skip(size_t N) {
    if (!Left(N)) return false;
    Offset += N;
    return true;
  }
  // Clears Text first, so one buffer can serve a run of strings. Without a terminating zero it
  // returns false and leaves the partial text behind.
  bool Ucs2(std::u16string* Text) {
    Text->clear();
    for (;;) {
      UINT16 C;
      if (!Word(&C)) return false;
      if (C == 0) return true;
      Text->push_back(static_cast<CHAR16>(C));
    }
  }
  // SCSU text: only its single-byte form with the default windows is
  // decoded (ASCII, and Latin-1 through the default window at U+0080); tags
  // that switch windows or modes are stepped over with their arguments so the
  // blocks after the string are still found.
  bool Scsu(std::u16string* Text) {
    Text->clear();
    for (;;) {
      UINT8 B;
      if (!Byte(&B)) return false;
      if (B == 0) return true;
      if (B == 0x09 || B == 0x0A || B == 0x0D || B >= 0x20) {
        Text->push_back(static_cast<CHAR16>(B));
      } else if (B >= 0x01 && B <= 0x08) {
        // SQn: one quoted character from window n.
        if (!Skip(1)) return false;
      } else if (B == 0x0B || (B >= 0x18 && B <= 0x1F)) {
        // The argument bytes must go too: left in place, a zero among them would end the string
        // early and shift all that follows.
        if (!Skip(B == 0x0B ? 2 : 1)) return false;
      } else if (B == 0x0E) {
        UINT16 Quoted;
        if (!Word(&Quoted)) return false;
        // The quoted character is stored high byte first, while Word reads low byte first: 0E 20
        // AC gives 0xAC20, swapped to U+20AC.
        Text->push_back(static_cast<CHAR16>((Quoted >> 8) | (Quoted << 8)));
      }
    }
  }
  size_t Position() const { return Offset; }

 private:
  const UINT8* Data;
  size_t Size;
  size_t Offset = 0;
};

// Empty pieces are dropped, so "en-US;;fr" gives two entries and ";" none.
std::vector<std::string> SplitLanguages(const std::string& List) {
  std::vector<std::string> Out;
  size_t Start = 0;
  while (Start <= List.size()) {
    size_t End = List.find(';', Start);
    if (End == std::string::npos) End = List.size();
    if (End > Start) Out.push_back(List.substr(Start, End - Start));
    Start = End + 1;
  }
  return Out;
}

}  // namespace

// Expects a fresh Table: strings already in it are not cleared. After a false return it may be
// partly filled.
bool ParseStringPackage(const UINT8* Package, UINT32 Length, HII_STRING_TABLE* Table) {
  // The extra byte is room for at least the language list's terminator. The test must precede the
  // reads of the two offsets below.
  if (Length < SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + 1) return false;
  UINT32 HdrSize;
  UINT32 StringInfoOffset;
  std::memcpy(&HdrSize, Package + 4, 4);
  std::memcpy(&StringInfoOffset, Package + 8, 4);
  if (HdrSize < SIZE_OF_EFI_HII_STRING_PACKAGE_HDR + 1 || HdrSize > Length || StringInfoOffset < HdrSize ||
      StringInfoOffset > Length) {
    return false;
  }
  const auto* Language = reinterpret_cast<const char*>(Package + SIZE_OF_EFI_HII_STRING_PACKAGE_HDR);
  size_t LanguageRoom = HdrSize - SIZE_OF_EFI_HII_STRING_PACKAGE_HDR;
  size_t LanguageLength = strnlen(Language, LanguageRoom);
  // No terminator was found inside the header.
  if (LanguageLength == LanguageRoom) return false;
  Table->Languages = SplitLanguages(std::string(Language, LanguageLength));
  if (Table->Languages.empty()) return false;
  Table->HeaderBytes.assign(Package, Package + HdrSize);

  READER Blocks(Package + StringInfoOffset, Length - StringInfoOffset);
  // Wider than EFI_STRING_ID so that counting past 0xFFFF does not wrap round and overwrite low
  // ids; strings beyond that are read but not stored.
  UINT32 Id = 1;
  auto Add = [&](std::u16string Text) {
    if (Id <= 0xFFFF) Table->Strings[static_cast<EFI_STRING_ID>(Id)] = std::move(Text);
    ++Id;
  };
  for (;;) {
    UINT8 Type;
    if (!Blocks.Byte(&Type)) return false;
    std::u16string Text;
    UINT8 Font;
    UINT16 Count;
    switch (Type) {
      case EFI_HII_SIBT_END:
        // Id is the next free id here. Two strings and a skip of 3 take it from 1 to 6, so LastId
        // is 5; a package without strings gives 0.
        Table->LastId = static_cast<EFI_STRING_ID>(Id > 0xFFFF ? 0xFFFF : Id - 1);
        return true;
      case EFI_HII_SIBT_STRING_SCSU:
      case EFI_HII_SIBT_STRING_SCSU_FONT:
        // The font byte is read only to reach the text and is not kept in the table.
        if (Type == EFI_HII_SIBT_STRING_SCSU_FONT && !Blocks.Byte(&Font)) return false;
        if (!Blocks.Scsu(&Text)) return false;
        Add(std::move(Text));
        break;
      case EFI_HII_SIBT_STRINGS_SCSU:
      case EFI_HII_SIBT_STRINGS_SCSU_FONT:
        if (Type == EFI_HII_SIBT_STRINGS_SCSU_FONT && !Blocks.Byte(&Font)) return false;
        if (!Blocks.Word(&Count)) return false;
        for (UINT16 I = 0; I < Count; ++I) {
          if (!Blocks.Scsu(&Text)) return false;
          Add(Text);
        }
        break;
      case EFI_HII_SIBT_STRING_UCS2:
      case EFI_HII_SIBT_STRING_UCS2_FONT:
        if (Type == EFI_HII_SIBT_STRING_UCS2_FONT && !Blocks.Byte(&Font)) return false;
        if (!Blocks.Ucs2(&Text)) return false;
        Add(std::move(Text));
        break;
      case EFI_HII_SIBT_STRINGS_UCS2:
      case EFI_HII_SIBT_STRINGS_UCS2_FONT:
        if (Type == EFI_HII_SIBT_STRINGS_UCS2_FONT && !Blocks.Byte(&Font)) return false;
        if (!Blocks.Word(&Count)) return false;
        for (UINT16 I = 0; I < Count; ++I) {
          if (!Blocks.Ucs2(&Text)) return false;
          Add(Text);
        }
        break;
      case EFI_HII_SIBT_DUPLICATE: {
        UINT16 Of;
        if (!Blocks.Word(&Of)) return false;
        auto Found = Table->Strings.find(Of);
        // Only ids already read can be found. An unknown one yields an empty string, which still
        // uses up an id so that later strings keep their numbers.
        Add(Found == Table->Strings.end() ? std::u16string() : Found->second);
        break;
      }
      case EFI_HII_SIBT_SKIP2:
        if (!Blocks.Word(&Count)) return false;
        // Skipped ids get no entry, which keeps them distinct from empty strings.
        Id += Count;
        break;
      case EFI_HII_SIBT_SKIP1: {
        UINT8 Skip;
        if (!Blocks.Byte(&Skip)) return false;
        Id += Skip;
        break;
      }
      case EFI_HII_SIBT_EXT1:
      case EFI_HII_SIBT_EXT2:
      case EFI_HII_SIBT_EXT4: {
        UINT8 Type2;
        if (!Blocks.Byte(&Type2)) return false;
        UINT32 BlockLength = 0;
        size_t HeaderLength = 0;
        if (Type == EFI_HII_SIBT_EXT1) {
          UINT8 L;
          if (!Blocks.Byte(&L)) return false;
          BlockLength = L;
          HeaderLength = 3;
        } else if (Type == EFI_HII_SIBT_EXT2) {
          UINT16 L;
          if (!Blocks.Word(&L)) return false;
          BlockLength = L;
          HeaderLength = 4;
        } else {
          if (!Blocks.Dword(&BlockLength)) return false;
          HeaderLength = 6;
        }
        // BlockLength counts the whole block, header included: an EXT2 block of 10 has 4 bytes
        // read and 6 to skip. A length below the header would wrap the subtraction, hence the test
        // first.
        if (BlockLength < HeaderLength || !Blocks.Skip(BlockLength - HeaderLength)) return false;
        break;
      }
      default:
        // An unknown block has no known length, so the next one cannot be located.
        return false;
    }
  }
}

// Needs HeaderBytes as the parser fills it, since the length and offsets are patched into it, and
// no string under id 0.
std::vector<UINT8> SerializeStringPackage(const HII_STRING_TABLE& Table) {
  std::vector<UINT8> Out = Table.HeaderBytes;
  auto Byte = [&](UINT8 B) { Out.push_back(B); };
  auto Word = [&](UINT16 W) {
    Out.push_back(static_cast<UINT8>(W));
    Out.push_back(static_cast<UINT8>(W >> 8));
  };
  UINT32 Next = 1;
  for (const auto& [Id, Text] : Table.Strings) {
    // The map iterates in ascending order, so Id is at least Next. With ids 1 and 5, Next is 2
    // after the first string and a skip of 3 is written.
    UINT32 Gap = Id - Next;
    while (Gap > 0) {
      UINT16 Step = static_cast<UINT16>(Gap > 0xFFFF ? 0xFFFF : Gap);
      if (Step <= 0xFF) {
        Byte(EFI_HII_SIBT_SKIP1);
        Byte(static_cast<UINT8>(Step));
      } else {
        Byte(EFI_HII_SIBT_SKIP2);
        Word(Step);
      }
      Gap -= Step;
    }
    Byte(EFI_HII_SIBT_STRING_UCS2);
    for (CHAR16 C : Text) Word(C);
    Word(0);
    Next = static_cast<UINT32>(Id) + 1;
  }
  // Keeps trailing skipped ids, so that parsing the result gives the same LastId: with LastId 8
  // and Next 6, the skip is 3.
  if (Table.LastId >= Next) {
    UINT32 Gap = Table.LastId - Next + 1;
    while (Gap > 0) {
      UINT16 Step = static_cast<UINT16>(Gap > 0xFFFF ? 0xFFFF : Gap);
      Byte(EFI_HII_SIBT_SKIP2);
      Word(Step);
      Gap -= Step;
    }
  }
  Byte(EFI_HII_SIBT_END);
  // Taken after the end block, as the length covers the whole package.
  UINT32 Length = static_cast<UINT32>(Out.size());
  EFI_HII_PACKAGE_HEADER Header;
  Header.Set(Length, EFI_HII_PACKAGE_STRINGS);
  std::memcpy(Out.data(), &Header, sizeof(Header));
  UINT32 HdrSize = static_cast<UINT32>(Table.HeaderBytes.size());
  std::memcpy(Out.data() + 4, &HdrSize, 4);
  // The blocks directly follow the header, so their offset equals its size, even if the source
  // package had a gap there.
  std::memcpy(Out.data() + 8, &HdrSize, 4);
  return Out;
}

}  // namespace hostfw
