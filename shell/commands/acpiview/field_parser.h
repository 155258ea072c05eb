// The table-driven field walker every table parser is written with: a table
// of ACPI_FIELD_DESCRIPTOR rows describes a structure, ParseFields prints it,
// checks each field's offset, runs the validators and hands the addresses of
// chosen fields back through captures.
#pragma once

#include "platform/uefi/base.h"

// Prints a field's value itself; Format, when not nullptr, replaces the
// printer's own format.
using FIELD_PRINTER = void (*)(const CHAR8* Format, const UINT8* Field);
// Checks a field's value and reports what is wrong; Context is the row's.
using FIELD_VALIDATOR = void (*)(const UINT8* Field, const VOID* Context);

// The value formats a row may name: the tables have some eight hundred rows
// and a handful of formats, so a row keeps the format's number, not a pointer.
inline constexpr const CHAR8* FIELD_FORMATS[] = {nullptr, "%d", "%u", "%x", "0x%x", "0x%X", "%ld", "0x%lx", "%s"};

// Not constexpr: a row naming a format missing from FIELD_FORMATS fails to compile.
UINT8 FieldFormatNotInTheList();

class FIELD_FORMAT {
 public:
  constexpr FIELD_FORMAT(decltype(nullptr)) {}  // NOLINT: rows write nullptr for no format
  template <UINTN N>
  consteval FIELD_FORMAT(const CHAR8 (&Text)[N]) : Index_(IndexOf(Text)) {}  // NOLINT: rows write the literal

  // The format, or nullptr for none.
  const CHAR8* Text() const { return FIELD_FORMATS[Index_]; }

 private:
  static consteval UINT8 IndexOf(const CHAR8* Text) {
    for (UINTN Index = 1; Index < sizeof(FIELD_FORMATS) / sizeof(FIELD_FORMATS[0]); ++Index) {
      const CHAR8* Known = FIELD_FORMATS[Index];
      UINTN I = 0;
      while (Known[I] != '\0' && Known[I] == Text[I]) ++I;
      if (Known[I] == Text[I]) return static_cast<UINT8>(Index);
    }
    return FieldFormatNotInTheList();
  }

  UINT8 Index_ = 0;
};

struct ACPI_FIELD_DESCRIPTOR {
  // ASCII: the labels are most of the viewer's text, and UCS-2 would double them.
  const CHAR8* Name;
  // Bytes; in a bit-field table, bits. 16 bits are plenty and keep the row small.
  UINT16 Length;
  // Expected offset from the start of the structure; in a bit-field table,
  // the bit position.
  UINT16 Offset;
  FIELD_FORMAT Format;
  FIELD_PRINTER Printer;
  // Receives the field's address, or nullptr when the data ends before the
  // field does.
  const UINT8** Capture;
  FIELD_VALIDATOR Validator;
  const VOID* Context;
};

// Walks Fields over Data[0, Length), Indent more characters in than the
// caller, printing (when Trace) a title line for Name (nullptr: none) and one
// line per field. A field that does not fit in Length is absent, and so is
// every field after it: their captures get nullptr and nothing is reported for
// them. Offsets are checked whenever consistency checks are on; validators run
// only when Trace. Returns the bytes the present fields cover.
UINT32 ParseFields(BOOLEAN Trace, UINT32 Indent, const CHAR8* Name, const UINT8* Data, UINT64 Length,
                   const ACPI_FIELD_DESCRIPTOR* Fields, UINT32 FieldCount);
template <UINT32 COUNT>
UINT32 ParseFields(BOOLEAN Trace, UINT32 Indent, const CHAR8* Name, const UINT8* Data, UINT64 Length,
                   const ACPI_FIELD_DESCRIPTOR (&Fields)[COUNT]) {
  return ParseFields(Trace, Indent, Name, Data, Length, Fields, COUNT);
}

// The bit-field variant over a copy of Value, 2 characters further in: each
// row's Offset and Length are a bit position and a width within the 32 bits.
// A row that would end beyond bit 32 is absent (and so is every row after it).
// Each row's line starts with a line break and is left open, for a printer
// that shows the whole value on its own line first.
void ParseBitFields(UINT32 Value, const ACPI_FIELD_DESCRIPTOR* Fields, UINT32 FieldCount);
template <UINT32 COUNT>
void ParseBitFields(UINT32 Value, const ACPI_FIELD_DESCRIPTOR (&Fields)[COUNT]) {
  ParseBitFields(Value, Fields, COUNT);
}

// The indent plus Extra spaces, then Name padded to the value column and " : ".
void PrintFieldLabel(UINT32 Extra, const CHAR8* Name);
// The same for a label made at run time.
void PrintFieldLabel(UINT32 Extra, const CHAR16* Name);

// Little-endian reads that need no alignment: table fields are packed.
inline UINT8 ReadU8(const UINT8* Data) { return Data[0]; }
inline UINT16 ReadU16(const UINT8* Data) { return static_cast<UINT16>(Data[0] | (Data[1] << 8)); }
inline UINT32 ReadU24(const UINT8* Data) {
  return static_cast<UINT32>(Data[0]) | (static_cast<UINT32>(Data[1]) << 8) | (static_cast<UINT32>(Data[2]) << 16);
}
inline UINT32 ReadU32(const UINT8* Data) { return ReadU24(Data) | (static_cast<UINT32>(Data[3]) << 24); }
inline UINT64 ReadU64(const UINT8* Data) {
  return static_cast<UINT64>(ReadU32(Data)) | (static_cast<UINT64>(ReadU32(Data + 4)) << 32);
}
// A captured field, or Fallback when it was absent.
inline UINT32 CapturedU8(const UINT8* Field, UINT32 Fallback = 0) { return Field ? ReadU8(Field) : Fallback; }
inline UINT32 CapturedU16(const UINT8* Field, UINT32 Fallback = 0) { return Field ? ReadU16(Field) : Fallback; }
inline UINT32 CapturedU32(const UINT8* Field, UINT32 Fallback = 0) { return Field ? ReadU32(Field) : Fallback; }
inline UINT64 CapturedU64(const UINT8* Field, UINT64 Fallback = 0) { return Field ? ReadU64(Field) : Fallback; }

// The signature bytes as four "%c" arguments.
#define SIGNATURE_CHARS(Signature)                                                               \
  static_cast<UINT32>((Signature) & 0xFF), static_cast<UINT32>(((Signature) >> 8) & 0xFF),        \
      static_cast<UINT32>(((Signature) >> 16) & 0xFF), static_cast<UINT32>(((Signature) >> 24) & 0xFF)

constexpr UINT32 SignatureOf(const char (&Text)[5]) {
  return static_cast<UINT32>(static_cast<UINT8>(Text[0])) | (static_cast<UINT32>(static_cast<UINT8>(Text[1])) << 8) |
         (static_cast<UINT32>(static_cast<UINT8>(Text[2])) << 16) |
         (static_cast<UINT32>(static_cast<UINT8>(Text[3])) << 24);
}
