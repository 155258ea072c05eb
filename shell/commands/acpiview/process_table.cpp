/*
 * Takes a table from a bare address through the length check, the header read and the display
 * decision to its registered parser. A parser may call ProcessTable for the tables it points at,
 * so the code is recursive, and gWalking with gNesting holds the chain of open tables that exposes
 * a loop. The header captures are shared by every level of that recursion. View mode, selection
 * and counters live in gAcpiView.
 */
#include "shell/commands/acpiview/process_table.h"

#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/mandatory_tables.h"
#include "shell/commands/acpiview/parser_registry.h"
#include "shell/commands/acpiview/raw_dump.h"
#include "shell/commands/acpiview/table_dump_file.h"
#include "shell/commands/acpiview/table_memory.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// The tables being walked, outermost first: an XSDT lists the FADT, which
// names the DSDT, so a sound set nests three deep. A table met again while
// it is still being walked means its pointers form a loop.
constexpr UINT32 MAX_NESTING = 4;
// Only the first gNesting entries are live; those above are leftovers.
constinit const UINT8* gWalking[MAX_NESTING] = {};
constinit UINT32 gNesting = 0;

// A table whose walk has ended no longer matches, so one listed twice in an XSDT is processed
// twice and not taken for a loop.
BOOLEAN IsBeingWalked(const UINT8* Table) {
  for (UINT32 Index = 0; Index < gNesting; ++Index)
    if (gWalking[Index] == Table) return TRUE;
  return FALSE;
}

constinit const UINT8* gSignature = nullptr;
constinit const UINT8* gRevision = nullptr;

constexpr ACPI_FIELD_DESCRIPTOR HEADER_FIELDS[] = {ACPI_HEADER_FIELDS(&gSignature, nullptr, &gRevision, nullptr)};

}  // namespace

// List and dump modes finish their work here and return FALSE, which lets the parser still run,
// but silently.
BOOLEAN BeginTable(UINT32 Signature, const UINT8* Table, UINT32 Length) {
  switch (gAcpiView.Settings.ViewMode) {
    case VIEW_LIST:
      if (gAcpiView.ListedCount == 0) ViewPrintHighlighted(EFI_CYAN, "\nInstalled Table(s):\n");
      ViewPrint("\t%4d. %c%c%c%c\n", ++gAcpiView.ListedCount, SIGNATURE_CHARS(Signature));
      return FALSE;
    case VIEW_DUMP:
      if (Signature == gAcpiView.Settings.SelectedSignature) {
        gAcpiView.TableFound = TRUE;
        DumpTableToFile(Table, Length);
      }
      return FALSE;
    case VIEW_SELECTED:
      if (Signature != gAcpiView.Settings.SelectedSignature) return FALSE;
      gAcpiView.TableFound = TRUE;
      break;
    case VIEW_ALL:
      break;
  }
  ViewPrintHighlighted(EFI_LIGHTBLUE, "\n\n --------------- %c%c%c%c Table --------------- \n\n",
                       SIGNATURE_CHARS(Signature));
  return TRUE;
}

BOOLEAN ReadTableLength(const UINT8* Table, UINT32 LengthOffset, UINT32* Length) {
  const UINT64 Readable = TableBytesAt(Table);
  // Widened to 64 bits so that the sum cannot wrap. With a length offset of 4, 8 readable bytes
  // are needed.
  if (Readable < static_cast<UINT64>(LengthOffset) + 4) {
    CountError();
    ViewPrint("ERROR: No ACPI table at 0x%p: the firmware's memory map shows no ACPI memory there.\n", Table);
    return FALSE;
  }
  *Length = ReadU32(Table + LengthOffset);
  if (*Length > Readable) {
    CountError();
    ViewPrint("ERROR: The table at 0x%p claims %u bytes, more than the ACPI memory there holds (%ld).\n", Table,
              *Length, Readable);
    return FALSE;
  }
  return TRUE;
}

void ProcessTable(const UINT8* Table) {
  // Levels 0 to 3 pass. At 4 the array is full, and another entry would be written past its end.
  if (IsBeingWalked(Table) || gNesting == MAX_NESTING) {
    CountError();
    ViewPrint("ERROR: The table at 0x%p is reached again, or deeper than a table set nests: the pointers form a loop.\n",
              Table);
    return;
  }
  UINT32 Length = 0;
  if (!ReadTableLength(Table, 4, &Length)) return;
  (void)ParseFields(FALSE, 0, nullptr, Table, Length < ACPI_HEADER_LENGTH ? Length : ACPI_HEADER_LENGTH,
                    HEADER_FIELDS);
  // Copied into locals before the parser runs, since a nested ProcessTable call captures its own
  // header into the same pointers.
  const UINT32 Signature = CapturedU32(gSignature);
  const UINT8 Revision = static_cast<UINT8>(CapturedU8(gRevision));

  // Comes before the check for a short header, so such a table is still listed or dumped.
  const BOOLEAN Trace = BeginTable(Signature, Table, Length);
  if (Trace) DumpRawBytes(Table, Length);
  // Too short for its own header: no parser may look at it, shown or not.
  if (Length < ACPI_HEADER_LENGTH) {
    if (Trace) {
      CountError();
      ViewPrint("ERROR: Invalid %c%c%c%c table length. Length = %d\n", SIGNATURE_CHARS(Signature), Length);
    }
    return;
  }
  if (Trace && ChecksEnabled()) (void)CheckTableChecksum(Table, Length);
  // Not tied to Trace, so tables that the view mode hides are counted too.
  if (gAcpiView.Settings.MandatoryCheck) CountMandatoryTable(Signature);

  const ACPI_TABLE_PARSER Parser = GetTableParser(Signature);
  if (Parser != nullptr) {
    // The entry must be in place before the call and removed after it, so that the parser's nested
    // calls see this table as open.
    gWalking[gNesting++] = Table;
    Parser(Trace, Table, Length, Revision);
    --gNesting;
  } else if (Trace) {
    (void)ParseFields(TRUE, 0, "ACPI Table Header", Table, ACPI_HEADER_LENGTH, HEADER_FIELDS);
  }
}
