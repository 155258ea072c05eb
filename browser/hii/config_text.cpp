/*
 * Converts between configuration text and binary headers, numbers and block elements. The readers
 * take a pointer into the text and hand back where they stopped, so a caller walks a string by
 * passing one result's End on as the next Text. ConfigHexRun measures and checks a run of digits
 * first, and the byte decoding after it relies on that check. The writers append to a
 * STRING_BUILDER and stop at the first append that fails, which leaves the text written so far in
 * the builder.
 */
#include "browser/hii/config_text.h"

#include "devpath/devpath.h"

namespace {

constexpr CHAR16 HEX_DIGITS[] = u"0123456789abcdef";

int HexValue(CHAR16 Char) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

// If Text ends first, its NUL differs from the next prefix character, so the comparison never
// reads past the end.
bool StartsWith(const CHAR16* Text, const CHAR16* Prefix) {
  while (*Prefix != 0) {
    if (*Text++ != *Prefix++) return false;
  }
  return true;
}

bool IsFieldEnd(CHAR16 Char) { return Char == u'&' || Char == 0; }

}  // namespace

// An empty field gives 0, not -1, so a caller that needs digits has to test for it: PATH refuses
// 0, NAME accepts it as an empty name.
INTN ConfigHexRun(const CHAR16* Text) {
  INTN Count = 0;
  while (!IsFieldEnd(Text[Count])) {
    if (HexValue(Text[Count]) < 0) return -1;
    ++Count;
  }
  return Count;
}

namespace {

// Both characters must have passed ConfigHexRun: the -1 HexValue returns for anything else would
// be merged into the byte.
UINT8 HexByte(const CHAR16* Digits) {
  return static_cast<UINT8>((HexValue(Digits[0]) << 4) | HexValue(Digits[1]));
}

bool AppendHexByte(STRING_BUILDER& Text, UINT8 Byte) {
  return Text.TryAppendChar(HEX_DIGITS[Byte >> 4]) && Text.TryAppendChar(HEX_DIGITS[Byte & 0xF]);
}

}  // namespace

CONFIG_HEADER::~CONFIG_HEADER() {
  FreePool(Name);
  FreePool(Path);
}

bool IsConfigHeaderStart(const CHAR16* Text) { return StartsWith(Text, u"GUID="); }

bool IsBlockElementStart(const CHAR16* Text) { return StartsWith(Text, u"&OFFSET="); }

const CHAR16* NextConfigSection(const CHAR16* Text) {
  if (*Text == 0) return Text;
  // The search begins one character on, so a "&GUID=" at Text itself is skipped and the one after
  // it is found.
  for (++Text; *Text != 0; ++Text) {
    if (StartsWith(Text, u"&GUID=")) return Text;
  }
  return Text;
}

// The three fields must come in this order. *Error moves to each field before it is checked. After
// a failure Header may already own a Name or Path, which its destructor or the next parse frees.
EFI_STATUS ParseConfigHeader(const CHAR16* Text, CONFIG_HEADER* Header, const CHAR16** Error) {
  *Error = Text;
  if (!StartsWith(Text, u"GUID=") || ConfigHexRun(Text + 5) != 32) return EFI_INVALID_PARAMETER;
  auto* GuidBytes = reinterpret_cast<UINT8*>(&Header->Guid);
  // The digits are the GUID's bytes in memory order, so on a little-endian machine a first field
  // of 0x12345678 is read from "78563412".
  for (UINTN I = 0; I < sizeof(EFI_GUID); ++I) GuidBytes[I] = HexByte(Text + 5 + 2 * I);
  Text += 5 + 32;

  *Error = Text;
  if (!StartsWith(Text, u"&NAME=")) return EFI_INVALID_PARAMETER;
  const INTN NameDigits = ConfigHexRun(Text + 6);
  if (NameDigits < 0 || NameDigits % 4 != 0) return EFI_INVALID_PARAMETER;
  const auto NameLength = static_cast<UINTN>(NameDigits / 4);
  FreePool(Header->Name);
  Header->Name = static_cast<CHAR16*>(AllocatePool((NameLength + 1) * sizeof(CHAR16)));
  if (Header->Name == nullptr) return EFI_OUT_OF_RESOURCES;
  for (UINTN I = 0; I < NameLength; ++I) {
    const CHAR16* Digits = Text + 6 + 4 * I;
    // Four digits make one character, high byte first: "0041" gives 0x00 << 8 | 0x41, the letter
    // A.
    Header->Name[I] = static_cast<CHAR16>((HexByte(Digits) << 8) | HexByte(Digits + 2));
  }
  Header->Name[NameLength] = 0;
  Text += 6 + NameDigits;

  *Error = Text;
  if (!StartsWith(Text, u"&PATH=")) return EFI_INVALID_PARAMETER;
  const INTN PathDigits = ConfigHexRun(Text + 6);
  // The size limit is tested before the allocation, so the length of the text cannot ask for an
  // arbitrary amount of pool.
  if (PathDigits <= 0 || PathDigits % 2 != 0 || static_cast<UINTN>(PathDigits / 2) > DEVICE_PATH_MAX_SIZE) {
    return EFI_INVALID_PARAMETER;
  }
  const auto PathSize = static_cast<UINTN>(PathDigits / 2);
  FreePool(Header->Path);
  Header->Path = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(AllocatePool(PathSize));
  if (Header->Path == nullptr) return EFI_OUT_OF_RESOURCES;
  auto* PathBytes = reinterpret_cast<UINT8*>(Header->Path);
  for (UINTN I = 0; I < PathSize; ++I) PathBytes[I] = HexByte(Text + 6 + 2 * I);
  UINTN Size = 0;
  // The path must end exactly at the last digit pair; bytes left over after its end node make Size
  // differ from PathSize.
  if (EFI_ERROR(ValidateDevicePath(Header->Path, PathSize, &Size)) || Size != PathSize) return EFI_INVALID_PARAMETER;
  Header->PathSize = PathSize;
  Header->End = Text + 6 + PathDigits;
  *Error = nullptr;
  return EFI_SUCCESS;
}

bool ParseConfigNumber(const CHAR16* Text, UINT64* Value, const CHAR16** End) {
  UINT64 Number = 0;
  UINTN Significant = 0;
  const CHAR16* At = Text;
  for (; !IsFieldEnd(*At); ++At) {
    const int Digit = HexValue(*At);
    if (Digit < 0) {
      *End = At;
      return false;
    }
    // Leading zeros do not count: "0000000000000000010" has 19 digits but two significant ones and
    // reads as 16. With 17 significant digits the shift drops the top one, hence the limit tested
    // at the end.
    if (Number != 0 || Digit != 0) ++Significant;
    Number = (Number << 4) | static_cast<UINT64>(Digit);
  }
  *End = At;
  *Value = Number;
  return At != Text && Significant <= 16;
}

EFI_STATUS ParseBlockElement(const CHAR16* Text, bool WithValue, CONFIG_ELEMENT* Element, const CHAR16** Error) {
  *Error = Text;
  UINT64 Offset;
  UINT64 Width;
  const CHAR16* End;
  if (!StartsWith(Text, u"&OFFSET=") || !ParseConfigNumber(Text + 8, &Offset, &End)) return EFI_INVALID_PARAMETER;
  *Error = End;
  if (!StartsWith(End, u"&WIDTH=") || !ParseConfigNumber(End + 7, &Width, &End) || Width == 0) {
    return EFI_INVALID_PARAMETER;
  }
  Element->Offset = static_cast<UINTN>(Offset);
  Element->Width = static_cast<UINTN>(Width);
  Element->Value = nullptr;
  *Error = End;
  if (WithValue) {
    if (!StartsWith(End, u"&VALUE=")) return EFI_INVALID_PARAMETER;
    const INTN Digits = ConfigHexRun(End + 7);
    // WIDTH=2 takes exactly four digits, such as "0102".
    if (Digits < 0 || Digits % 2 != 0 || static_cast<UINT64>(Digits / 2) != Width) {
      return EFI_INVALID_PARAMETER;
    }
    Element->Value = End + 7;
    End += 7 + Digits;
  } else if (StartsWith(End, u"&VALUE=")) {
    return EFI_INVALID_PARAMETER;
  }
  Element->End = End;
  *Error = nullptr;
  return EFI_SUCCESS;
}

void DecodeConfigValue(const CHAR16* Digits, UINTN Width, UINT8* Bytes) {
  // The first pair goes to the last byte: "0102" with Width 2 stores 01 in Bytes[1] and 02 in
  // Bytes[0].
  for (UINTN I = 0; I < Width; ++I) Bytes[Width - 1 - I] = HexByte(Digits + 2 * I);
}

bool AppendConfigNumber(STRING_BUILDER& Text, UINT64 Value) {
  // Skipping zeros stops at the last digit, so 0 is written as "0"; for 0x1A0 Shift falls from 60
  // to 8 and "1a0" follows.
  int Shift = 60;
  while (Shift > 0 && ((Value >> Shift) & 0xF) == 0) Shift -= 4;
  for (; Shift >= 0; Shift -= 4) {
    if (!Text.TryAppendChar(HEX_DIGITS[(Value >> Shift) & 0xF])) return false;
  }
  return true;
}

bool AppendConfigValue(STRING_BUILDER& Text, const UINT8* Bytes, UINTN Width) {
  for (UINTN I = Width; I > 0; --I) {
    if (!AppendHexByte(Text, Bytes[I - 1])) return false;
  }
  return true;
}

bool AppendConfigHeader(STRING_BUILDER& Text, const EFI_GUID& Guid, const CHAR16* Name,
                        const EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (!Text.TryAppend(u"GUID=")) return false;
  const auto* GuidBytes = reinterpret_cast<const UINT8*>(&Guid);
  for (UINTN I = 0; I < sizeof(EFI_GUID); ++I) {
    if (!AppendHexByte(Text, GuidBytes[I])) return false;
  }
  if (!Text.TryAppend(u"&NAME=")) return false;
  // A null Name is written like an empty one. The high byte goes first, the order
  // ParseConfigHeader reads.
  for (const CHAR16* Char = Name; Char != nullptr && *Char != 0; ++Char) {
    if (!AppendHexByte(Text, static_cast<UINT8>(*Char >> 8)) || !AppendHexByte(Text, static_cast<UINT8>(*Char))) {
      return false;
    }
  }
  if (!Text.TryAppend(u"&PATH=")) return false;
  const UINTN PathSize = GetDevicePathSize(Path);
  const auto* PathBytes = reinterpret_cast<const UINT8*>(Path);
  for (UINTN I = 0; I < PathSize; ++I) {
    if (!AppendHexByte(Text, PathBytes[I])) return false;
  }
  return true;
}

bool AppendBlockElement(STRING_BUILDER& Text, UINTN Offset, UINTN Width, const UINT8* Bytes) {
  if (!Text.TryAppend(u"&OFFSET=") || !AppendConfigNumber(Text, Offset) || !Text.TryAppend(u"&WIDTH=") ||
      !AppendConfigNumber(Text, Width)) {
    return false;
  }
  return Bytes == nullptr || (Text.TryAppend(u"&VALUE=") && AppendConfigValue(Text, Bytes, Width));
}
