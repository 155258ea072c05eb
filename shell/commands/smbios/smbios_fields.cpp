/*
 * Prints structure fields from rows of SMBIOS_FIELD, so that a decoder can be mostly data.
 * PrintFields pairs each row with its label, asks FieldIsShown whether the field exists, loads it
 * with FieldValue and formats it by kind.
 */
#include "shell/commands/smbios/smbios_fields.h"

#include "platform/runtime/str16.h"
#include "shell/commands/smbios/smbios_output.h"
#include "shell/lib/hex_dump.h"

UINT64 FieldValue(const SMBIOS_STRUCTURE_VIEW& Structure, UINTN Offset, UINTN Size) {
  switch (Size) {
    case 1:
      return Structure.Byte(Offset);
    case 2:
      return Structure.Word(Offset);
    case 4:
      return Structure.Dword(Offset);
    // Sizes other than 1, 2 and 4 read eight bytes.
    default:
      return Structure.Qword(Offset);
  }
}

BOOLEAN FieldIsShown(const SMBIOS_STRUCTURE_VIEW& Structure, const SMBIOS_FIELD& Field) {
  // Since holds a nibble each for major and minor: 0x24 asks for version 2.4, and 0 for 0.0.
  return Structure.AtLeast(Field.Since >> 4, Field.Since & 0x0F) && Structure.Has(Field.Offset, Field.Size());
}

void PrintStringField(const SMBIOS_STRUCTURE_VIEW& Structure, const CHAR8* Label, UINTN Offset) {
  // The byte at Offset is the number of a string, not its text.
  SmbiosPrint("%a: ", Label);
  PrintTableText(Structure.StringOrEmpty(Structure.Byte(Offset)));
  SmbiosPrint("\n");
}

void PrintDump(const CHAR8* Label, const UINT8* Bytes, UINTN Size) {
  SmbiosPrint("Dump %a\r\nsize=%d:\r\n", Label, static_cast<UINT32>(Size));
  (void)HexDump(0, 0, Size, Bytes);
}

void PrintFields(const SMBIOS_STRUCTURE_VIEW& Structure, SPAN<SMBIOS_FIELD> Fields, const CHAR8* Labels,
                 SPAN<NAME_LIST> Lists) {
  const CHAR8* Label = Labels;
  for (const SMBIOS_FIELD& Field : Fields) {
    const CHAR8* This = Label;
    // The label moves on before a field can be skipped, or later fields would get the wrong names.
    // "Vendor" advances it by 6 + 1.
    Label += AsciiStrLen(Label) + 1;
    if (!FieldIsShown(Structure, Field)) continue;
    // A dump has no single value: a 3-byte one would reach the eight-byte read in FieldValue and
    // pass the bytes FieldIsShown checked.
    const UINT64 Value = Field.Kind() == FIELD_DUMP ? 0 : FieldValue(Structure, Field.Offset, Field.Size());
    switch (Field.Kind()) {
      case FIELD_STRING:
        PrintStringField(Structure, This, Field.Offset);
        break;
      case FIELD_HEX:
        if (Field.Size() == 8) {
          SmbiosPrint("%a: 0x%lx\n", This, Value);
        } else {
          SmbiosPrint("%a: 0x%x\n", This, static_cast<UINT32>(Value));
        }
        break;
      case FIELD_DECIMAL:
        if (Field.Size() == 8) {
          SmbiosPrint("%a: %lu\n", This, Value);
        } else {
          SmbiosPrint("%a: %u\n", This, static_cast<UINT32>(Value));
        }
        break;
      case FIELD_ENUM:
        PrintValueName(This, Lists[Field.Extra], static_cast<UINTN>(Value));
        break;
      case FIELD_BITS:
        PrintBitNames(This, Lists[Field.Extra], Value);
        break;
      case FIELD_DUMP:
        PrintDump(This, Structure.Data + Field.Offset, Field.Size());
        break;
    }
  }
}
