/*
 * Runs the viewer once: resets the shared state, loads the memory map, finds the RSDP and hands it
 * to its registered parser, then prints the closing reports. The parsers leave their results in
 * gAcpiView, and the reports read the counters and the found flag from there. The map has to be
 * loaded before the first table is touched and is needed only until the walk returns.
 */
#include "shell/commands/acpiview/table_walk.h"

#include "platform/runtime/firmware.h"
#include "platform/uefi/acpi_tables.h"
#include "platform/uefi/configuration_tables.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/mandatory_tables.h"
#include "shell/commands/acpiview/parser_registry.h"
#include "shell/commands/acpiview/process_table.h"
#include "shell/commands/acpiview/table_memory.h"
#include "shell/commands/acpiview/view_output.h"

namespace {

constexpr UINT32 RSDP_REVISION_OFFSET = 15;
// The length follows the 4-byte RSDT address at offset 16, and exists only from revision 2 on.
constexpr UINT32 RSDP_LENGTH_OFFSET = 20;

const UINT8* FindAcpi20Table() {
  for (UINTN Index = 0; Index < gST->NumberOfTableEntries; ++Index) {
    const EFI_CONFIGURATION_TABLE& Entry = gST->ConfigurationTable[Index];
    // The first match wins; an ACPI 1.0 entry has another GUID and is passed over.
    if (Entry.VendorGuid == EFI_ACPI_20_TABLE_GUID) return static_cast<const UINT8*>(Entry.VendorTable);
  }
  return nullptr;
}

SHELL_STATUS WalkFromRsdp() {
  const UINT8* Rsdp = FindAcpi20Table();
  if (Rsdp == nullptr) {
    CountError();
    ViewPrint("ERROR: Failed to find ACPI Table Guid in System Configuration Table.\n");
    return SHELL_NOT_FOUND;
  }
  UINT32 Length = 0;
  if (!ReadTableLength(Rsdp, RSDP_LENGTH_OFFSET, &Length)) return SHELL_NOT_FOUND;
  const UINT8 Revision = Rsdp[RSDP_REVISION_OFFSET];
  if (Revision < 2) {
    CountError();
    ViewPrint("ERROR: RSDP version less than 2 is not supported.\n");
    return SHELL_NOT_FOUND;
  }
  // The counts are cleared before the parser runs, since the walk it starts is what fills them for
  // ReportMandatoryTables.
  if (gAcpiView.Settings.MandatoryCheck) ResetMandatoryTableCounts();

  const UINT32 Signature = SignatureOf("RSDP");
  const BOOLEAN Trace = BeginTable(Signature, Rsdp, Length);
  const ACPI_TABLE_PARSER Parser = GetTableParser(Signature);
  if (Parser == nullptr) {
    ViewPrint("ERROR: No registered parser found for RSDP.\n");
    return SHELL_NOT_FOUND;
  }
  Parser(Trace, Rsdp, Length, Revision);
  return SHELL_SUCCESS;
}

// A count of zero prints in the normal colour, so only real findings stand out. Format arrives at
// run time, which is why the UCS-2 overloads are used.
void PrintCount(const CHAR16* Format, UINT32 Count) {
  if (Count != 0) {
    ViewPrintHighlighted(EFI_RED, Format, Count);
  } else {
    ViewPrint(Format, Count);
  }
}

}  // namespace

SHELL_STATUS ViewAcpiTables(const ACPI_VIEW_SETTINGS& Settings) {
  ResetAcpiView(Settings);
  const EFI_STATUS MapStatus = LoadTableMemoryMap();
  if (EFI_ERROR(MapStatus)) {
    // Without it no table address can be checked, and none is read.
    CountError();
    ViewPrint("ERROR: Failed to read the firmware's memory map: %r.\n", MapStatus);
    return MapStatus == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES : SHELL_DEVICE_ERROR;
  }
  const SHELL_STATUS Status = WalkFromRsdp();
  // Freed before the status is looked at, so a failed walk releases the map too.
  FreeTableMemoryMap();
  if (Status != SHELL_SUCCESS) return Status;

  // This comes before the list-mode return, so the mandatory-table report also appears with -l.
  if (Settings.MandatoryCheck) ReportMandatoryTables(Settings.MandatorySpec);
  if (Settings.ViewMode == VIEW_LIST) return SHELL_SUCCESS;
  // Only the modes that select a signature can miss it. A dump that found its table prints neither
  // this message nor the statistics.
  if ((Settings.ViewMode == VIEW_SELECTED || Settings.ViewMode == VIEW_DUMP) && !gAcpiView.TableFound) {
    ViewPrint("\nRequested ACPI Table not found.\n");
  } else if (Settings.ConsistencyChecks && Settings.ViewMode != VIEW_DUMP) {
    ViewPrint("\nTable Statistics:\n");
    PrintCount(u"\t%d Error(s)\n", gAcpiView.ErrorCount);
    PrintCount(u"\t%d Warning(s)\n", gAcpiView.WarningCount);
  }
  return SHELL_SUCCESS;
}
