// The table-driven part of a structure's interpretation: a run of fields,
// each a row of four bytes, with the labels in one ASCII text beside them.
// A field is shown only when the table's version has it and the structure's
// formatted area holds all its bytes, so no field reads past Length.
#pragma once

#include "platform/runtime/span.h"
#include "shell/commands/smbios/smbios_names.h"
#include "shell/commands/smbios/structure_walk.h"

enum FIELD_KIND : UINT8 {
  FIELD_STRING,   // "Label: text"
  FIELD_HEX,      // "Label: 0x..."
  FIELD_DECIMAL,  // "Label: ..."
  FIELD_ENUM,     // the label (a message) and the name of the value
  FIELD_BITS,     // the label and the names of the set bits
  FIELD_DUMP,     // "Dump Label", "size=N:" and the bytes as a hexadecimal dump
};

struct SMBIOS_FIELD {
  UINT8 Offset;
  // FIELD_KIND << 4 | the value's size in bytes (1, 2, 4 or 8; 1 for strings).
  UINT8 KindAndSize;
  // Major << 4 | Minor of the version that added the field; 0 for always.
  UINT8 Since;
  // FIELD_ENUM, FIELD_BITS: the list, an index into the decoder's lists;
  // FIELD_DUMP: the number of bytes.
  UINT8 Extra;

  constexpr FIELD_KIND Kind() const { return static_cast<FIELD_KIND>(KindAndSize >> 4); }
  constexpr UINT8 Size() const { return Kind() == FIELD_DUMP ? Extra : static_cast<UINT8>(KindAndSize & 0x0F); }
  constexpr SMBIOS_FIELD From(UINT8 Major, UINT8 Minor) const {
    return SMBIOS_FIELD{Offset, KindAndSize, static_cast<UINT8>(Major << 4 | Minor), Extra};
  }
};

constexpr SMBIOS_FIELD StringField(UINT8 Offset) { return {Offset, FIELD_STRING << 4 | 1, 0, 0}; }
constexpr SMBIOS_FIELD HexField(UINT8 Offset, UINT8 Size) {
  return {Offset, static_cast<UINT8>(FIELD_HEX << 4 | Size), 0, 0};
}
constexpr SMBIOS_FIELD DecimalField(UINT8 Offset, UINT8 Size) {
  return {Offset, static_cast<UINT8>(FIELD_DECIMAL << 4 | Size), 0, 0};
}
constexpr SMBIOS_FIELD EnumField(UINT8 Offset, UINT8 List, UINT8 Size = 1) {
  return {Offset, static_cast<UINT8>(FIELD_ENUM << 4 | Size), 0, List};
}
constexpr SMBIOS_FIELD BitsField(UINT8 Offset, UINT8 Size, UINT8 List) {
  return {Offset, static_cast<UINT8>(FIELD_BITS << 4 | Size), 0, List};
}
constexpr SMBIOS_FIELD DumpField(UINT8 Offset, UINT8 Size) { return {Offset, FIELD_DUMP << 4, 0, Size}; }

// A value of Size bytes at Offset (1, 2, 4 or 8); the caller checks Has.
UINT64 FieldValue(const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Offset, UINTN Size);

// Whether the structure's table has the version.
BOOLEAN FieldIsShown(const SMBIOS_STRUCTURE_VIEW& Structure, const SMBIOS_FIELD& Field);

// Prints each shown field of Fields, the n-th with the n-th label of Labels
// ("Vendor\0" "BIOS Version\0" ...), the n-th list of Lists for its names.
void PrintFields(const SMBIOS_STRUCTURE_VIEW& Structure, SPAN<SMBIOS_FIELD> Fields, const CHAR8* Labels,
                 SPAN<NAME_LIST> Lists = {});

// The single-field forms, for decoders that mix fields with their own lines.
void PrintStringField(const SMBIOS_STRUCTURE_VIEW& Structure, const CHAR8* Label, UINTN Offset);
void PrintDump(const CHAR8* Label, const UINT8* Bytes, UINTN Size);
