/*
 * Walks tables of field rows over raw bytes or over the bits of one value, printing, checking and
 * capturing as it goes. A running offset, the sum of the lengths passed so far, decides where a
 * byte field is read and is compared with the offset its row states. Nested walks share
 * gAcpiView.Indent: each one raises it on entry and must lower it by the same amount on return.
 */
#include "shell/commands/acpiview/field_parser.h"

#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// The column where values start.
constexpr UINT32 VALUE_COLUMN = 36;

// At indent 4 a name gets 32 columns, so the separators line up at column 36; from indent 36 on
// the width is 0 instead of wrapping round.
UINTN PadTo(UINT32 Used) { return Used < VALUE_COLUMN ? VALUE_COLUMN - Used : 0; }

// Prints Value with Format, passed at the width the field has, so that a
// 64-bit format gets 64 bits and every other one 32.
BOOLEAN PrintSizedValue(const CHAR8* Format, UINT32 Bytes, UINT64 Value) {
  switch (Bytes) {
    case 1:
    case 2:
    case 4:
      ViewPrint(Format, static_cast<UINT32>(Value));
      return TRUE;
    case 8:
      ViewPrint(Format, Value);
      return TRUE;
    // A length such as 3 has no matching print width. FALSE makes ParseFields print that it cannot
    // parse the field, so such rows need a Printer.
    default:
      return FALSE;
  }
}

UINT64 ReadValue(const UINT8* Field, UINT32 Bytes) {
  UINT64 Value = 0;
  // Builds the value from its lowest byte up, so bytes 34 12 give 0x1234 at any alignment. The
  // bound of 8 keeps the shift below 64.
  for (UINT32 Index = 0; Index < Bytes && Index < 8; ++Index) Value |= static_cast<UINT64>(Field[Index]) << (8 * Index);
  return Value;
}

}  // namespace

void PrintFieldLabel(UINT32 Extra, const CHAR8* Name) {
  const UINT32 Indent = gAcpiView.Indent + Extra;
  ViewPrint("%*a%-*a : ", static_cast<UINTN>(Indent), "", PadTo(Indent), Name);
}

void PrintFieldLabel(UINT32 Extra, const CHAR16* Name) {
  const UINT32 Indent = gAcpiView.Indent + Extra;
  ViewPrint("%*a%-*s : ", static_cast<UINTN>(Indent), "", PadTo(Indent), Name);
}

UINT32 ParseFields(BOOLEAN Trace, UINT32 Indent, const CHAR8* Name, const UINT8* Data, UINT64 Length,
                   const ACPI_FIELD_DESCRIPTOR* Fields, UINT32 FieldCount) {
  gAcpiView.Indent += Indent;
  if (Trace && Name != nullptr) {
    ViewPrintHighlighted(EFI_YELLOW, "%*a%-*a :\n", static_cast<UINTN>(gAcpiView.Indent), "",
                         PadTo(gAcpiView.Indent), Name);
  }
  UINT32 Offset = 0;
  BOOLEAN Absent = FALSE;
  for (UINT32 Index = 0; Index < FieldCount; ++Index) {
    // The sum below is made in 64 bits so that it cannot wrap. With Length 6 and two 4-byte rows,
    // the first is present, the second would need 8 and is absent, and the result is 4.
    const ACPI_FIELD_DESCRIPTOR& Field = Fields[Index];
    // Once a field is missing, the ones after it cannot be found either: their
    // offsets would be counted from the wrong place.
    if (Absent || Length < static_cast<UINT64>(Offset) + Field.Length) {
      Absent = TRUE;
      // Captures outlive the walk, so without this a caller would read the address left by an
      // earlier structure.
      if (Field.Capture != nullptr) *Field.Capture = nullptr;
      continue;
    }
    // A mismatch means the row table disagrees with itself; it is reported, and the walk still
    // reads at the running offset.
    if (ChecksEnabled() && Offset != Field.Offset) {
      CountError();
      ViewPrint("\nERROR: %a: Offset Mismatch for %a\nCurrentOffset = %d FieldOffset = %d\n",
                Name != nullptr ? Name : "", Field.Name, Offset, Field.Offset);
    }
    const UINT8* Value = Data + Offset;
    if (Trace) {
      PrintFieldLabel(2, Field.Name);
      if (Field.Printer != nullptr) {
        Field.Printer(Field.Format.Text(), Value);
      } else if (Field.Format.Text() != nullptr &&
                 !PrintSizedValue(Field.Format.Text(), Field.Length, ReadValue(Value, Field.Length))) {
        ViewPrint("\nERROR: %a: CANNOT PARSE THIS FIELD, Field Length = %d\n", Name != nullptr ? Name : "",
                  Field.Length);
      }
      // Runs after the captures of the rows above were stored but before this row's own, so a
      // validator may only rely on fields that come earlier in the table.
      if (ChecksEnabled() && Field.Validator != nullptr) Field.Validator(Value, Field.Context);
      ViewPrint("\n");
    }
    // Stored without Trace too, so a silent walk can be used just to locate fields. The address
    // points into Data and is good only as long as Data is.
    if (Field.Capture != nullptr) *Field.Capture = Value;
    Offset += Field.Length;
  }
  gAcpiView.Indent -= Indent;
  return Offset;
}

void ParseBitFields(UINT32 Value, const ACPI_FIELD_DESCRIPTOR* Fields, UINT32 FieldCount) {
  gAcpiView.Indent += 2;
  UINT32 Offset = 0;
  BOOLEAN Absent = FALSE;
  for (UINT32 Index = 0; Index < FieldCount; ++Index) {
    const ACPI_FIELD_DESCRIPTOR& Field = Fields[Index];
    if (Absent || static_cast<UINT64>(Offset) + Field.Length > 32) {
      Absent = TRUE;
      if (Field.Capture != nullptr) *Field.Capture = nullptr;
      continue;
    }
    // A zero-width row is reported and passed over without moving the offset, so the rows after it
    // are still shown.
    if (Field.Length == 0) {
      CountError();
      ViewPrint("\nERROR: %a: Cannot parse this field, Field Length = %d\n", "", Field.Length);
      continue;
    }
    if (ChecksEnabled() && Offset != Field.Offset) {
      CountError();
      ViewPrint("\nERROR: %a: Offset Mismatch for %a\nCurrentOffset = %d FieldOffset = %d\n", "", Field.Name,
                Offset, Field.Offset);
    }
    // A width of 32 is handled apart because shifting a 32-bit 1 by 32 is undefined. For Value
    // 0xABCD, bit position 4 and width 8, the result is 0xBC.
    const UINT32 Bits = (Value >> Field.Offset) & (Field.Length >= 32 ? 0xFFFFFFFFU : (1U << Field.Length) - 1);
    // Laid out lowest byte first, so printers and validators written for table bytes work here
    // too. The copy lasts for this row only; they must not keep its address.
    UINT8 Copy[4] = {static_cast<UINT8>(Bits), static_cast<UINT8>(Bits >> 8), static_cast<UINT8>(Bits >> 16),
                     static_cast<UINT8>(Bits >> 24)};
    // Each line is begun rather than ended, so that the caller's own line
    // break ends the last one.
    ViewPrint("\n");
    PrintFieldLabel(2, Field.Name);
    if (Field.Printer != nullptr) {
      Field.Printer(Field.Format.Text(), Copy);
    } else if (Field.Format.Text() != nullptr) {
      // Rounds the width up to a size PrintSizedValue accepts: 12 bits print as 2 bytes.
      const UINT32 Bytes = Field.Length <= 8 ? 1 : Field.Length <= 16 ? 2 : 4;
      (void)PrintSizedValue(Field.Format.Text(), Bytes, Bits);
    }
    if (ChecksEnabled() && Field.Validator != nullptr) Field.Validator(Copy, Field.Context);
    Offset += Field.Length;
  }
  gAcpiView.Indent -= 2;
}
