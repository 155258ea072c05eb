/*
 * Turns raw table bytes into text for field types that one format string cannot express: character
 * runs, 16-byte blocks, 24-bit numbers, address structures and named values. Most functions match
 * the Printer slot of a field descriptor and get a pointer to the field's first byte but no
 * length, so the descriptor's length must agree with what the printer reads.
 */
#include "shell/commands/acpiview/value_printers.h"

#include "shell/commands/acpiview/view_output.h"

namespace {

// Signatures and identifiers print as they are, whatever the row's format.
void DumpChars(const CHAR8*, const UINT8* Field, UINT32 Count) {
  // Exactly Count bytes are printed, as these fields carry no terminator.
  for (UINT32 Index = 0; Index < Count; ++Index) ViewPrint("%c", static_cast<UINT32>(Field[Index]));
}

// Each row starts with name, size in bytes and offset: four single bytes at 0 to 3, then eight
// bytes at 4, 12 in all.
constexpr ACPI_FIELD_DESCRIPTOR GAS_FIELDS[] = {
    {"Address Space ID", 1, 0, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Register Bit Width", 1, 1, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Register Bit Offset", 1, 2, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Access Size", 1, 3, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Address", 8, 4, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

void Dump3Chars(const CHAR8* Format, const UINT8* Field) { DumpChars(Format, Field, 3); }
void Dump4Chars(const CHAR8* Format, const UINT8* Field) { DumpChars(Format, Field, 4); }
void Dump6Chars(const CHAR8* Format, const UINT8* Field) { DumpChars(Format, Field, 6); }
void Dump8Chars(const CHAR8* Format, const UINT8* Field) { DumpChars(Format, Field, 8); }
void Dump12Chars(const CHAR8* Format, const UINT8* Field) { DumpChars(Format, Field, 12); }

void Dump16Bytes(const CHAR8* Format, const UINT8* Field) {
  (void)Format;
  ViewPrint("%02X %02X %02X %02X %02X %02X %02X %02X\n", Field[0], Field[1], Field[2], Field[3], Field[4],
            Field[5], Field[6], Field[7]);
  ViewPrint("%*a   %02X %02X %02X %02X %02X %02X %02X %02X", static_cast<UINTN>(36), "", Field[8], Field[9],
            Field[10], Field[11], Field[12], Field[13], Field[14], Field[15]);
}

void DumpUint24(const CHAR8* Format, const UINT8* Field) {
  // Bytes 12 34 56 are read as 0x563412; a row without a format falls back to hexadecimal.
  ViewPrint(Format != nullptr ? Format : "0x%x", ReadU24(Field));
}

UINT32 DumpGasStruct(const UINT8* Data, UINT32 Length) {
  // The newline leaves the label's line, so that the five fields start on lines of their own.
  ViewPrint("\n");
  return ParseFields(TRUE, 2, nullptr, Data, Length, GAS_FIELDS);
}

void DumpGas(const CHAR8* Format, const UINT8* Field) {
  (void)Format;
  (void)DumpGasStruct(Field, 12);
}

void PrintEnumeratedByte(const UINT8* Field, const CHAR16* const* Names, UINT32 NameCount) {
  const UINT32 Value = Field[0];
  // Names is indexed by the value itself, so it must run from 0 without gaps: with three names, 2
  // is the last valid value.
  ViewPrint("0x%02x (%s)", Value, Value < NameCount ? Names[Value] : u"**INVALID**");
}

const CHAR16* NameOfValue(UINT64 Value, const VALUE_RANGE_NAME* Ranges, UINT32 RangeCount) {
  // Both bounds are inclusive and the first match wins, so where ranges overlap the narrower one
  // must be listed first.
  for (UINT32 Index = 0; Index < RangeCount; ++Index)
    if (Value >= Ranges[Index].Low && Value <= Ranges[Index].High) return Ranges[Index].Name;
  return u"Undefined Value\n";
}
