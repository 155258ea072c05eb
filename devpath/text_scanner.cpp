/*
 * Turns device path text into values in layers. FindSegmentEnd cuts a path into node texts,
 * SplitNodeText separates a node's name from its arguments, and ARG_READER hands the arguments out
 * by index to the parsing functions. All three levels track parentheses and quotes with the same
 * NESTING rules, so a comma or slash inside them does not split anything. The parsing functions
 * return false on bad input, whereas ARG_READER remembers a failure and goes on, so a node reader
 * must end with Finish to learn of it.
 */
#include "devpath/text_scanner.h"

#include "devpath/devpath.h"

namespace {

// The result is signed so that -1 can mark a non-digit; callers test for that before they cast or
// shift the value.
INTN HexValue(CHAR16 Char) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

bool IsIdentifierChar(CHAR16 Char) {
  return (Char >= u'a' && Char <= u'z') || (Char >= u'A' && Char <= u'Z') || (Char >= u'0' && Char <= u'9') ||
         Char == u'-' || Char == u'_';
}

}  // namespace

// Text made only of blanks gives an empty view: Start reaches End, and the second loop then has
// nothing to do.
CHAR16_VIEW TrimBlanks(CHAR16_VIEW Text) {
  UINTN Start = 0;
  UINTN End = Text.Length;
  while (Start < End && (Text[Start] == u' ' || Text[Start] == u'\t')) ++Start;
  while (End > Start && (Text[End - 1] == u' ' || Text[End - 1] == u'\t')) --End;
  return Text.Sub(Start, End - Start);
}

namespace {

bool HasHexPrefix(CHAR16_VIEW Text) {
  return Text.Length >= 2 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X');
}

// Hexadecimal digits of a fixed count, for GUID fields.
bool ParseHexField(CHAR16_VIEW Text, UINT64* Value) {
  *Value = 0;
  // There is no overflow check, so callers pass a fixed number of digits, at most 8 in this file,
  // which fits the 32-bit field it is stored in. Empty text would give 0.
  for (UINTN I = 0; I < Text.Length; ++I) {
    const INTN Digit = HexValue(Text[I]);
    if (Digit < 0) return false;
    *Value = (*Value << 4) | static_cast<UINT64>(Digit);
  }
  return true;
}

// Tracks parentheses and quotes while scanning; false once a ")" has no "(".
struct NESTING {
  UINTN Depth = 0;
  bool InQuote = false;

  bool Step(CHAR16 Char) {
    // Quotes toggle and have no escape; parentheses between them are ordinary characters and leave
    // Depth alone.
    if (Char == u'"') {
      InQuote = !InQuote;
    } else if (!InQuote && Char == u'(') {
      ++Depth;
    } else if (!InQuote && Char == u')') {
      // Refusing here also keeps the unsigned Depth from wrapping below zero.
      if (Depth == 0) return false;
      --Depth;
    }
    return true;
  }
  bool AtTop() const { return Depth == 0 && !InQuote; }
};

}  // namespace

bool EqualsIgnoringCase(CHAR16_VIEW Left, const CHAR16* Right) {
  for (UINTN I = 0; I < Left.Length; ++I) {
    // Right ends with a zero and Left has a length. This test stops before reading past a shorter
    // Right, and the last one rejects a longer Right, so "Pci" does not equal "PciRoot".
    if (Right[I] == 0 || CharToUpperAscii(Left[I]) != CharToUpperAscii(Right[I])) return false;
  }
  return Right[Left.Length] == 0;
}

// Out needs room for Text.Length bytes and gets no terminator. On failure the characters before
// the bad one have already been stored.
bool CopyAsciiArgument(CHAR16_VIEW Text, UINT8* Out) {
  for (UINTN I = 0; I < Text.Length; ++I) {
    if (Text[I] == 0 || Text[I] > 0x7E) return false;
    Out[I] = static_cast<UINT8>(Text[I]);
  }
  return true;
}

bool ParseNumber(CHAR16_VIEW Text, UINT64 Max, UINT64* Value) {
  const bool IsHex = HasHexPrefix(Text);
  const UINTN Start = IsHex ? 2 : 0;
  const UINT64 Base = IsHex ? 16 : 10;
  // An empty text and a bare "0x" have no digits and are refused.
  if (Text.Length <= Start) return false;
  UINT64 Result = 0;
  for (UINTN I = Start; I < Text.Length; ++I) {
    const INTN Digit = HexValue(Text[I]);
    if (Digit < 0 || static_cast<UINT64>(Digit) >= Base) return false;
    // The limit is tested before multiplying, so Result cannot overflow even when Max is the
    // largest UINT64. With Max 255, "256" stops at its last digit: Result is 25 and (255 - 6) / 10
    // is 24. For "255" the bound is 25, which passes. Digit > Max comes first because Max - Digit
    // would wrap.
    if (static_cast<UINT64>(Digit) > Max || Result > (Max - static_cast<UINT64>(Digit)) / Base) return false;
    Result = Result * Base + static_cast<UINT64>(Digit);
  }
  *Value = Result;
  return true;
}

bool ParseGuid(CHAR16_VIEW Text, EFI_GUID* Guid) {
  // The length test must stay first, as it makes the fixed positions after it valid to read.
  if (Text.Length != 36 || Text[8] != u'-' || Text[13] != u'-' || Text[18] != u'-' || Text[23] != u'-') {
    return false;
  }
  UINT64 Data1 = 0;
  UINT64 Data2 = 0;
  UINT64 Data3 = 0;
  if (!ParseHexField(Text.Sub(0, 8), &Data1) || !ParseHexField(Text.Sub(9, 4), &Data2) ||
      !ParseHexField(Text.Sub(14, 4), &Data3)) {
    return false;
  }
  // Text positions of the last eight bytes. They skip the dash at 23, so the first two bytes come
  // from 19 and 21 and the other six start at 24.
  static constexpr UINTN BYTE_OFFSETS[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (UINTN I = 0; I < 8; ++I) {
    UINT64 Byte = 0;
    if (!ParseHexField(Text.Sub(BYTE_OFFSETS[I], 2), &Byte)) return false;
    Guid->Data4[I] = static_cast<UINT8>(Byte);
  }
  Guid->Data1 = static_cast<UINT32>(Data1);
  Guid->Data2 = static_cast<UINT16>(Data2);
  Guid->Data3 = static_cast<UINT16>(Data3);
  return true;
}

bool ParseHexBytes(CHAR16_VIEW Text, UINT8* Bytes, UINTN Capacity, UINTN* Count) {
  if (HasHexPrefix(Text)) Text = Text.From(2);
  UINTN Nibbles = 0;
  for (UINTN I = 0; I < Text.Length; ++I) {
    const CHAR16 Char = Text[I];
    if (Char == u':' || Char == u'-') {
      // Only between whole bytes, never doubled or at either end.
      if (Nibbles % 2 != 0 || I == 0 || I + 1 == Text.Length || HexValue(Text[I - 1]) < 0) return false;
      continue;
    }
    const INTN Digit = HexValue(Char);
    if (Digit < 0) return false;
    const UINTN Index = Nibbles / 2;
    // Capacity also applies when only counting. A full buffer is noticed at the first digit of the
    // byte too many, before anything is written for it.
    if (Index >= Capacity) return false;
    if (Bytes != nullptr) {
      if (Nibbles % 2 == 0) {
        // The first digit overwrites the whole byte and the second is merged in, so Bytes need not
        // be cleared beforehand: "A1" stores 0xA0, then 0xA1.
        Bytes[Index] = static_cast<UINT8>(Digit << 4);
      } else {
        Bytes[Index] = static_cast<UINT8>(Bytes[Index] | Digit);
      }
    }
    ++Nibbles;
  }
  if (Nibbles % 2 != 0) return false;
  *Count = Nibbles / 2;
  return true;
}

namespace {

bool ParsePort(CHAR16_VIEW Text, UINT16* Port) {
  UINT64 Value = 0;
  // A port is decimal only, although ParseNumber alone would accept "0x50". A null Port means the
  // caller takes no port, so a suffix is an error.
  if (Port == nullptr || !ParseNumber(Text, 0xFFFF, &Value) || HasHexPrefix(Text)) return false;
  *Port = static_cast<UINT16>(Value);
  return true;
}

}  // namespace

bool ParseIpv4(CHAR16_VIEW Text, UINT8* Address, UINT16* Port) {
  if (Port != nullptr) *Port = 0;
  UINTN Position = 0;
  for (UINTN Octet = 0; Octet < 4; ++Octet) {
    if (Octet != 0) {
      if (Position >= Text.Length || Text[Position] != u'.') return false;
      ++Position;
    }
    UINTN Digits = 0;
    UINT32 Value = 0;
    // Three digits at most keep Value small. A fourth is left in place and fails the separator
    // test that follows, as in "1234.0.0.1". Address is filled octet by octet, so a failure can
    // leave it partly written.
    while (Position < Text.Length && Text[Position] >= u'0' && Text[Position] <= u'9' && Digits < 3) {
      Value = Value * 10 + static_cast<UINT32>(Text[Position] - u'0');
      ++Position;
      ++Digits;
    }
    if (Digits == 0 || Value > 255) return false;
    Address[Octet] = static_cast<UINT8>(Value);
  }
  if (Position == Text.Length) return true;
  return Text[Position] == u':' && ParsePort(Text.From(Position + 1), Port);
}

bool TextToIpv4Address(const CHAR16* Text, EFI_IPv4_ADDRESS* Address) {
  return Text != nullptr && Address != nullptr && ParseIpv4(CHAR16_VIEW(Text), Address->Addr, nullptr);
}

bool TextToIpv6Address(const CHAR16* Text, EFI_IPv6_ADDRESS* Address) {
  return Text != nullptr && Address != nullptr && ParseIpv6(CHAR16_VIEW(Text), Address->Addr, nullptr);
}

bool ParseIpv6(CHAR16_VIEW Text, UINT8* Address, UINT16* Port) {
  if (Port != nullptr) *Port = 0;
  if (!Text.IsEmpty() && Text[0] == u'[') {
    // Brackets are accepted only together with a port: "[::1]:80" sets the port to 80 and goes on
    // with "::1", while "[::1]" is refused.
    UINTN Close = 1;
    while (Close < Text.Length && Text[Close] != u']') ++Close;
    if (Close + 1 >= Text.Length || Text[Close + 1] != u':') return false;
    if (!ParsePort(Text.From(Close + 2), Port)) return false;
    Text = Text.Sub(1, Close - 1);
  }
  UINT16 Words[8] = {};
  UINTN Count = 0;
  // Number of words read before "::", or -1 while none has been seen. A leading "::" is handled
  // apart because the loop expects each word to start with a digit.
  INTN Gap = -1;
  UINTN Position = 0;
  const UINTN Length = Text.Length;
  if (Length >= 2 && Text[0] == u':' && Text[1] == u':') {
    Gap = 0;
    Position = 2;
  }
  while (Position < Length) {
    UINTN Digits = 0;
    UINT32 Value = 0;
    // A fifth digit is read on purpose, so that the check below can tell a word that is too long
    // from a complete one.
    while (Position < Length && HexValue(Text[Position]) >= 0 && Digits < 5) {
      Value = (Value << 4) | static_cast<UINT32>(HexValue(Text[Position]));
      ++Position;
      ++Digits;
    }
    if (Digits == 0 || Digits > 4 || Count == 8) return false;
    Words[Count++] = static_cast<UINT16>(Value);
    if (Position == Length) break;
    // A single colon at the end is refused. The same test guarantees that a character exists at
    // Position after the step, which the look for a second colon relies on.
    if (Text[Position] != u':' || Position + 1 == Length) return false;
    ++Position;
    if (Text[Position] == u':') {
      if (Gap >= 0) return false;
      Gap = static_cast<INTN>(Count);
      ++Position;
    }
  }
  // Without "::" all eight words are required; with it at most seven, so the gap stands for at
  // least one zero word.
  if (Gap < 0 ? Count != 8 : Count > 7) return false;
  ZeroMem(Address, 16);
  const UINTN Head = Gap < 0 ? Count : static_cast<UINTN>(Gap);
  for (UINTN I = 0; I < Count; ++I) {
    // Words after the gap are aligned to the end. "fe80::1" has Count 2 and Head 1, so word 0 goes
    // to slot 0 and word 1 to slot 8 - (2 - 1) = 7, bytes 14 and 15.
    const UINTN Slot = I < Head ? I : 8 - (Count - I);
    Address[Slot * 2] = static_cast<UINT8>(Words[I] >> 8);
    Address[Slot * 2 + 1] = static_cast<UINT8>(Words[I] & 0xFF);
  }
  return true;
}

bool ParseAcpiId(CHAR16_VIEW Text, UINT32* Id) {
  if (Text.Length == 7 && !HasHexPrefix(Text)) {
    UINT32 Vendor = 0;
    for (UINTN I = 0; I < 3; ++I) {
      const CHAR16 Letter = CharToUpperAscii(Text[I]);
      if (Letter < u'A' || Letter > u'Z') return false;
      // Each letter takes five bits with A as 1, and the product goes into the upper half. PNP0A03
      // has letters 16, 14, 16, giving 0x41D0, and so the identifier 0x0A0341D0.
      // TEXT_WRITER::EisaId does the reverse.
      Vendor = (Vendor << 5) | static_cast<UINT32>(Letter - u'A' + 1);
    }
    UINT64 Product = 0;
    if (!ParseHexField(Text.Sub(3, 4), &Product)) return false;
    *Id = static_cast<UINT32>(Product << 16) | Vendor;
    return true;
  }
  UINT64 Value = 0;
  if (!ParseNumber(Text, 0xFFFFFFFF, &Value)) return false;
  *Id = static_cast<UINT32>(Value);
  return true;
}

bool SplitNodeText(CHAR16_VIEW Text, NODE_TEXT* Node) {
  UINTN Open = 0;
  while (Open < Text.Length && IsIdentifierChar(Text[Open])) ++Open;
  // Text without a name directly before "(" is passed on whole with HasArguments false, which
  // ReadNode takes as a file path.
  if (Open == 0 || Open == Text.Length || Text[Open] != u'(') {
    *Node = NODE_TEXT{Text, CHAR16_VIEW(), false};
    return true;
  }
  // The parenthesis opened after the name must be the one that closes the text.
  NESTING Nesting;
  for (UINTN I = Open; I < Text.Length; ++I) {
    if (!Nesting.Step(Text[I])) return false;
    if (Nesting.AtTop()) {
      // In "Pci(0x1,0x0)" the list closes on the last character and the arguments are "0x1,0x0".
      // In "file(1).txt" it closes earlier, so the text is refused.
      if (I + 1 != Text.Length) return false;
      *Node = NODE_TEXT{Text.Sub(0, Open), Text.Sub(Open + 1, I - Open - 1), true};
      return true;
    }
  }
  return false;
}

bool FindSegmentEnd(CHAR16_VIEW Text, UINTN Start, UINTN* End, CHAR16* Separator) {
  NESTING Nesting;
  for (UINTN I = Start; I < Text.Length; ++I) {
    const CHAR16 Char = Text[I];
    // The separator test precedes Step, so it sees the nesting as it was before this character. A
    // separator at the very end of a path leaves an empty last segment, which ReadNode refuses.
    if (Nesting.AtTop() && (Char == u'/' || Char == u',')) {
      *End = I;
      *Separator = Char;
      return true;
    }
    if (!Nesting.Step(Char)) return false;
  }
  *End = Text.Length;
  *Separator = 0;
  return Nesting.AtTop();
}

ARG_READER::ARG_READER(CHAR16_VIEW Arguments) : Arguments_(TrimBlanks(Arguments)) {
  // An empty list counts as no arguments rather than one empty argument, so Name() passes
  // Finish(0).
  if (Arguments_.IsEmpty()) return;
  Count_ = 1;
  NESTING Nesting;
  for (UINTN I = 0; I < Arguments_.Length; ++I) {
    if (Nesting.AtTop() && Arguments_[I] == u',') ++Count_;
    (void)Nesting.Step(Arguments_[I]);
  }
}

CHAR16_VIEW ARG_READER::All() const { return Arguments_; }

CHAR16_VIEW ARG_READER::Raw(UINTN Index) const {
  if (Index >= Count_) return CHAR16_VIEW();
  // The scan only runs forward, so an earlier argument needs a restart from the beginning. Index
  // and start must change together, or later lookups would return the wrong argument.
  if (Index < CachedIndex_) {
    CachedIndex_ = 0;
    CachedStart_ = 0;
  }
  // An argument starts outside parentheses and quotes, so the scan may begin there.
  UINTN Current = CachedIndex_;
  UINTN Start = CachedStart_;
  NESTING Nesting;
  // The loop runs one step past the last character because the last argument is closed by the end
  // and not by a comma. For "0x1, 0x2" and index 1, the comma moves Start to 4 and the end yields
  // " 0x2", trimmed to "0x2".
  for (UINTN I = Start; I <= Arguments_.Length; ++I) {
    const bool AtEnd = I == Arguments_.Length;
    if (AtEnd || (Nesting.AtTop() && Arguments_[I] == u',')) {
      if (Current == Index) {
        CachedIndex_ = Index;
        CachedStart_ = Start;
        return TrimBlanks(Arguments_.Sub(Start, I - Start));
      }
      ++Current;
      Start = I + 1;
    }
    if (!AtEnd) (void)Nesting.Step(Arguments_[I]);
  }
  return CHAR16_VIEW();
}

CHAR16_VIEW ARG_READER::Text(UINTN Index) const {
  const CHAR16_VIEW Argument = Raw(Index);
  if (Argument.Length >= 2 && Argument[0] == u'"' && Argument[Argument.Length - 1] == u'"') {
    return Argument.Sub(1, Argument.Length - 2);
  }
  return Argument;
}

UINT64 ARG_READER::Number(UINTN Index, UINT64 Default, UINT64 Max) {
  if (!Has(Index)) return Default;
  UINT64 Value = 0;
  if (!ParseNumber(Raw(Index), Max, &Value)) {
    // The default is only a filler here; the mark left by Fail is what makes Finish refuse the
    // node.
    Fail();
    return Default;
  }
  return Value;
}

UINT64 ARG_READER::Keyword(UINTN Index, const DEVPATH_KEYWORD* Words, UINTN Count, UINT64 Default, UINT64 Max) {
  if (!Has(Index)) return Default;
  const CHAR16_VIEW Argument = Raw(Index);
  for (UINTN I = 0; I < Count; ++I) {
    // Words are tried before numbers, and text that is neither is marked as failed by Number.
    if (EqualsIgnoringCase(Argument, Words[I].Name)) return Words[I].Value;
  }
  return Number(Index, Default, Max);
}

UINT32 ARG_READER::AcpiId(UINTN Index, UINT32 Default) {
  if (!Has(Index)) return Default;
  UINT32 Id = 0;
  if (!ParseAcpiId(Raw(Index), &Id)) Fail();
  return Id;
}

EFI_GUID ARG_READER::Guid(UINTN Index) {
  EFI_GUID Value = {};
  // With no Has test, a missing argument reaches ParseGuid as empty text and fails, which makes it
  // required.
  if (!ParseGuid(Raw(Index), &Value)) Fail();
  return Value;
}

void ARG_READER::BigEndian(UINTN Index, UINT8* Out, UINTN Size) {
  // Size 8 is a separate case because shifting a 64-bit value by 64 is undefined. The bytes are
  // filled from the last one back: 0x1234 with Size 2 gives 0x12, 0x34.
  const UINT64 Max = Size >= 8 ? ~0ULL : (1ULL << (8 * Size)) - 1;
  UINT64 Value = Number(Index, 0, Max);
  for (UINTN I = Size; I > 0; --I) {
    Out[I - 1] = static_cast<UINT8>(Value & 0xFF);
    Value >>= 8;
  }
}

void ARG_READER::HexBytes(UINTN Index, UINT8* Out, UINTN Size, UINTN* Count) {
  ZeroMem(Out, Size);
  UINTN Given = 0;
  if (Has(Index) && !ParseHexBytes(Raw(Index), Out, Size, &Given)) Fail();
  // ParseHexBytes sets its count only on success, so a malformed argument reports 0 bytes.
  if (Count != nullptr) *Count = Given;
}

void ARG_READER::Ipv4(UINTN Index, UINT8* Address, UINT16* Port) {
  ZeroMem(Address, 4);
  if (Port != nullptr) *Port = 0;
  if (Has(Index) && !ParseIpv4(Raw(Index), Address, Port)) Fail();
}

void ARG_READER::Ipv6(UINTN Index, UINT8* Address, UINT16* Port) {
  ZeroMem(Address, 16);
  if (Port != nullptr) *Port = 0;
  if (Has(Index) && !ParseIpv6(Raw(Index), Address, Port)) Fail();
}

EFI_STATUS ARG_READER::Finish(UINTN MaxArguments) const {
  return Failed_ || Count_ > MaxArguments ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}
