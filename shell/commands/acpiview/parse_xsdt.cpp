// XSDT: the list of 64-bit pointers to every other table but the FACS and
// the DSDT, which the FADT names.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/process_table.h"
#include "shell/commands/acpiview/table_memory.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"
#include "shell/lib/formatter.h"

namespace {

constexpr UINT32 ENTRY_SIZE = 8;

constinit const UINT8* gOemTableId = nullptr;

// The last macro argument captures where the OEM table ID lies; ParseAcpiXsdt hands that pointer
// on.
constexpr ACPI_FIELD_DESCRIPTOR XSDT_FIELDS[] = {ACPI_HEADER_FIELDS(nullptr, nullptr, nullptr, &gOemTableId)};

const UINT8* TableAt(UINT64 Address) { return reinterpret_cast<const UINT8*>(static_cast<UINTN>(Address)); }

void PrintEntry(UINT32 Index, const UINT8* Entry) {
  const UINT64 Address = ReadU64(Entry);
  CHAR16 Label[32];
  // The label is settled before anything is printed, since the signature can be added only when at
  // least its 4 bytes are readable at the address.
  if (Address == 0) {
    (void)FormatText(Label, sizeof(Label), u"Entry[%d]", Index);
  } else if (TableBytesAt(TableAt(Address)) >= 4) {
    (void)FormatText(Label, sizeof(Label), u"Entry[%d] - %c%c%c%c", Index, SIGNATURE_CHARS(ReadU32(TableAt(Address))));
  } else {
    // Not in ACPI memory: its signature is not read; ProcessTable reports it.
    (void)FormatText(Label, sizeof(Label), u"Entry[%d] - ????", Index);
  }
  PrintFieldLabel(2, Label);
  ViewPrint("0x%lx\n", Address);
  if (Address == 0) {
    CountError();
    ViewPrint("ERROR: Invalid table entry at 0x%lx, table address is 0x%lx\n",
              static_cast<UINT64>(reinterpret_cast<UINTN>(Entry)), Address);
  }
}

}  // namespace

// Does its work with Trace off as well, because the tables it lists are reached through it.
void ParseAcpiXsdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  const UINT32 Offset = ParseFields(Trace, 0, "XSDT", Table, Length, XSDT_FIELDS);
  // Stored before the second loop, so it is in place while the listed tables are processed.
  gAcpiView.XsdtOemTableId = gOemTableId;
  // The division drops an incomplete last entry: 27 bytes after the header give 3 entries. Offset
  // must not exceed Length, as the subtraction is unsigned.
  const UINT32 Count = (Length - Offset) / ENTRY_SIZE;
  // The whole list is printed first, so the output of the listed tables does not break it up.
  if (Trace) {
    for (UINT32 Index = 0; Index < Count; ++Index) PrintEntry(Index, Table + Offset + Index * ENTRY_SIZE);
  }
  for (UINT32 Index = 0; Index < Count; ++Index) {
    const UINT64 Address = ReadU64(Table + Offset + Index * ENTRY_SIZE);
    if (Address != 0) ProcessTable(TableAt(Address));
  }
}
