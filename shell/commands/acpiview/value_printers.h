// The value printers that table descriptors share, used as a row's Printer.
#pragma once

#include "shell/commands/acpiview/field_parser.h"

// That many bytes as characters.
void Dump3Chars(const CHAR8* Format, const UINT8* Field);
void Dump4Chars(const CHAR8* Format, const UINT8* Field);
void Dump6Chars(const CHAR8* Format, const UINT8* Field);
void Dump8Chars(const CHAR8* Format, const UINT8* Field);
void Dump12Chars(const CHAR8* Format, const UINT8* Field);
// 16 bytes in hexadecimal, eight on the label's line and eight below.
void Dump16Bytes(const CHAR8* Format, const UINT8* Field);
// Three bytes combined little-endian, printed with Format.
void DumpUint24(const CHAR8* Format, const UINT8* Field);
// A Generic Address Structure (12 bytes), its five fields on lines below.
void DumpGas(const CHAR8* Format, const UINT8* Field);
// The same structure as a table's own field list, 2 characters in.
UINT32 DumpGasStruct(const UINT8* Data, UINT32 Length);

// "0x%02x (%s)" with the byte's name from Names, "**INVALID**" beyond the list.
void PrintEnumeratedByte(const UINT8* Field, const CHAR16* const* Names, UINT32 NameCount);

// A named range of values: the name of the first entry whose range holds Value.
struct VALUE_RANGE_NAME {
  UINT64 Low;
  UINT64 High;
  const CHAR16* Name;
};
const CHAR16* NameOfValue(UINT64 Value, const VALUE_RANGE_NAME* Ranges, UINT32 RangeCount);

// The header every description table starts with, as the first nine rows of
// a table's descriptors, capturing into the four given pointers (or nullptr).
#define ACPI_HEADER_FIELDS(SignatureCapture, LengthCapture, RevisionCapture, OemTableIdCapture) \
  {"Signature", 4, 0, nullptr, Dump4Chars, SignatureCapture, nullptr, nullptr},                 \
      {"Length", 4, 4, "%d", nullptr, LengthCapture, nullptr, nullptr},                         \
      {"Revision", 1, 8, "%d", nullptr, RevisionCapture, nullptr, nullptr},                     \
      {"Checksum", 1, 9, "0x%X", nullptr, nullptr, nullptr, nullptr},                           \
      {"Oem ID", 6, 10, nullptr, Dump6Chars, nullptr, nullptr, nullptr},                         \
      {"Oem Table ID", 8, 16, nullptr, Dump8Chars, OemTableIdCapture, nullptr, nullptr},         \
      {"Oem Revision", 4, 24, "0x%X", nullptr, nullptr, nullptr, nullptr},                      \
      {"Creator ID", 4, 28, nullptr, Dump4Chars, nullptr, nullptr, nullptr},                     \
      {"Creator Revision", 4, 32, "0x%X", nullptr, nullptr, nullptr, nullptr}
#define ACPI_PLAIN_HEADER_FIELDS ACPI_HEADER_FIELDS(nullptr, nullptr, nullptr, nullptr)

constexpr UINT32 ACPI_HEADER_LENGTH = 36;
