/*
 * Builds the text of a node piece by piece. Open writes the name and "(", each argument method
 * calls BeginArgument to place the comma, and Close ends the list, so calls must come in that
 * order. All output goes through Text, which stops appending after the first failed append, so
 * callers need not check each call. The IsPlain functions decide beforehand whether raw characters
 * can stand in such text and still be split correctly when read.
 */
#include "devpath/text_writer.h"

// The first match wins if two words share a value.
const CHAR16* KeywordFor(const DEVPATH_KEYWORD* Words, UINTN Count, UINT64 Value) {
  for (UINTN I = 0; I < Count; ++I) {
    if (Words[I].Value == Value) return Words[I].Name;
  }
  return nullptr;
}

namespace {

bool IsPlainChar(UINT32 Char, bool AllowSeparators, INTN& Depth) {
  if (Char < 0x20 || Char > 0x7E || Char == u'"') return false;
  if (Char == u'(' || Char == u')') {
    if (!AllowSeparators) return false;
    Depth += Char == u'(' ? 1 : -1;
    // Depth must not go negative on the way: ")(" ends at 0 but would close the argument list too
    // early.
    return Depth >= 0;
  }
  if (Char == u',' || Char == u'/') return AllowSeparators;
  return true;
}

template <typename CHAR>
bool IsPlain(const CHAR* Chars, UINTN Count, bool AllowSeparators) {
  // Blanks at either end are refused because the reader trims unquoted arguments and would lose
  // them. Empty text passes.
  if (Count != 0 && (Chars[0] == ' ' || Chars[Count - 1] == ' ')) return false;
  INTN Depth = 0;
  for (UINTN I = 0; I < Count; ++I) {
    if (!IsPlainChar(static_cast<UINT32>(Chars[I]), AllowSeparators, Depth)) return false;
  }
  return Depth == 0;
}

constexpr CHAR16 HEX_DIGITS[] = u"0123456789ABCDEF";

}  // namespace

bool IsPlainArgument(const UINT8* Bytes, UINTN Count, bool AllowSeparators) {
  return IsPlain(Bytes, Count, AllowSeparators);
}

bool IsPlainArgument16(const CHAR16* Chars, UINTN Count, bool AllowSeparators) {
  return IsPlain(Chars, Count, AllowSeparators);
}

bool IsZeroBytes(const UINT8* Bytes, UINTN Count) {
  for (UINTN I = 0; I < Count; ++I) {
    if (Bytes[I] != 0) return false;
  }
  return true;
}

void TEXT_WRITER::Clear() {
  // OutOfMemory_ is left as it is, so a failure is not forgotten when the next node starts.
  Node_.Clear();
  FirstArgument_ = true;
}

void TEXT_WRITER::Text(CHAR16_VIEW Text) {
  if (Text.Length != 0 && !OutOfMemory_ && !Node_.TryAppend(Text)) OutOfMemory_ = true;
}

void TEXT_WRITER::PutChar(CHAR16 Char) { Text(CHAR16_VIEW(&Char, 1)); }

void TEXT_WRITER::Open(const CHAR16* Name) {
  Text(Name);
  PutChar(u'(');
  FirstArgument_ = true;
}

void TEXT_WRITER::Close() { PutChar(u')'); }

void TEXT_WRITER::BeginArgument() {
  if (!FirstArgument_) PutChar(u',');
  FirstArgument_ = false;
}

void TEXT_WRITER::PutHexDigits(UINT64 Value, UINTN MinDigits) {
  CHAR16 Digits[16];
  UINTN Count = 0;
  // Digits come out lowest first and are printed in reverse. The loop body runs at least once, so
  // 0 gives "0"; 0xA03 with MinDigits 4 is padded to "0A03".
  do {
    Digits[Count++] = HEX_DIGITS[Value & 0xF];
    Value >>= 4;
  } while (Value != 0);
  while (Count < MinDigits && Count < 16) Digits[Count++] = u'0';
  while (Count > 0) PutChar(Digits[--Count]);
}

void TEXT_WRITER::PutDecimal(UINT64 Value) {
  // The largest UINT64 has 20 decimal digits.
  CHAR16 Digits[20];
  UINTN Count = 0;
  do {
    Digits[Count++] = static_cast<CHAR16>(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  while (Count > 0) PutChar(Digits[--Count]);
}

void TEXT_WRITER::Hex(UINT64 Value) {
  BeginArgument();
  Text(u"0x");
  PutHexDigits(Value, 1);
}

void TEXT_WRITER::Decimal(UINT64 Value) {
  BeginArgument();
  PutDecimal(Value);
}

void TEXT_WRITER::Word(const CHAR16* Word) {
  BeginArgument();
  Text(Word);
}

void TEXT_WRITER::Keyword(const DEVPATH_KEYWORD* Words, UINTN Count, UINT64 Value) {
  const CHAR16* Name = KeywordFor(Words, Count, Value);
  if (Name != nullptr) {
    Word(Name);
  } else {
    // An unknown value becomes a number, which ARG_READER::Keyword also accepts.
    Hex(Value);
  }
}

void TEXT_WRITER::Guid(const EFI_GUID& Guid) {
  BeginArgument();
  PutHexDigits(Guid.Data1, 8);
  PutChar(u'-');
  PutHexDigits(Guid.Data2, 4);
  PutChar(u'-');
  PutHexDigits(Guid.Data3, 4);
  PutChar(u'-');
  for (UINTN I = 0; I < 8; ++I) {
    // This dash completes the 36-character layout that ParseGuid checks.
    if (I == 2) PutChar(u'-');
    PutHexDigits(Guid.Data4[I], 2);
  }
}

void TEXT_WRITER::GuidBytes(const UINT8* Bytes) {
  EFI_GUID Value;
  // Copied rather than cast, since Bytes may not be aligned for an EFI_GUID.
  CopyMem(&Value, Bytes, sizeof(Value));
  Guid(Value);
}

void TEXT_WRITER::HexBytes(const UINT8* Bytes, UINTN Count) {
  BeginArgument();
  for (UINTN I = 0; I < Count; ++I) PutHexDigits(Bytes[I], 2);
}

void TEXT_WRITER::HexByteNumber(const UINT8* Bytes, UINTN Count) {
  BeginArgument();
  Text(u"0x");
  // Bytes are written in memory order, so the first is the most significant, as in
  // ARG_READER::BigEndian: 0x12, 0x34 becomes 0x1234.
  for (UINTN I = 0; I < Count; ++I) PutHexDigits(Bytes[I], 2);
}

void TEXT_WRITER::DashedBytes(const UINT8* Bytes, UINTN Count) {
  BeginArgument();
  for (UINTN I = 0; I < Count; ++I) {
    if (I != 0) PutChar(u'-');
    PutHexDigits(Bytes[I], 2);
  }
}

void TEXT_WRITER::Ipv4(const UINT8* Address, UINT16 Port) {
  BeginArgument();
  for (UINTN I = 0; I < 4; ++I) {
    if (I != 0) PutChar(u'.');
    PutDecimal(Address[I]);
  }
  // Port 0 means no port, which is also what ParseIpv4 stores when the suffix is absent.
  if (Port != 0) {
    PutChar(u':');
    PutDecimal(Port);
  }
}

void TEXT_WRITER::Ipv6(const UINT8* Address, UINT16 Port) {
  BeginArgument();
  // Without brackets the port would look like one more address word. All eight words are written,
  // zeros included, and "::" is not used.
  if (Port != 0) PutChar(u'[');
  for (UINTN I = 0; I < 16; I += 2) {
    if (I != 0) PutChar(u':');
    PutHexDigits((static_cast<UINT64>(Address[I]) << 8) | Address[I + 1], 1);
  }
  if (Port != 0) {
    Text(u"]:");
    PutDecimal(Port);
  }
}

void TEXT_WRITER::Ascii(const UINT8* Bytes, UINTN Count) {
  BeginArgument();
  for (UINTN I = 0; I < Count; ++I) PutChar(static_cast<CHAR16>(Bytes[I]));
}

// Nothing is escaped or checked here, so the caller must first rule out characters that would
// break the argument, as UsbWwidToText does.
void TEXT_WRITER::Chars(const CHAR16* Chars, UINTN Count, bool Quoted) {
  BeginArgument();
  if (Quoted) PutChar(u'"');
  Text(CHAR16_VIEW(Chars, Count));
  if (Quoted) PutChar(u'"');
}

void TEXT_WRITER::EisaId(UINT32 Id) {
  const UINT32 Vendor = Id & 0xFFFF;
  const UINT32 Letters[3] = {(Vendor >> 10) & 0x1F, (Vendor >> 5) & 0x1F, Vendor & 0x1F};
  // Bit 15 is not covered by the three letters, so it must be clear or it would be lost; a letter
  // outside 1 to 26 has no character. Such identifiers are written as numbers. 0x0A0341D0 passes
  // with letters 16, 14, 16 and becomes PNP0A03.
  const bool IsEisa = (Vendor & 0x8000) == 0 && Letters[0] >= 1 && Letters[0] <= 26 && Letters[1] >= 1 &&
                      Letters[1] <= 26 && Letters[2] >= 1 && Letters[2] <= 26;
  if (!IsEisa) {
    Hex(Id);
    return;
  }
  BeginArgument();
  for (UINT32 Letter : Letters) PutChar(static_cast<CHAR16>(u'A' - 1 + Letter));
  PutHexDigits(Id >> 16, 4);
}
