/*
 * Counts how often each listed table is met and afterwards reports those a chosen version requires
 * but that were not seen. The three functions share gInstances, whose entries stand at the same
 * index as COUNTED_TABLES. The counts therefore have to be reset before a walk, and the report
 * made after it.
 */
#include "shell/commands/acpiview/mandatory_tables.h"

#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

// The tables that are counted. Each version's mandatory tables are a leading
// part of this list: 1.1 adds MCFG to 1.0, and 1.2 adds PPTT to 1.1.
constexpr UINT32 COUNTED_TABLES[] = {SignatureOf("XSDT"), SignatureOf("FACP"), SignatureOf("DSDT"),
                                     SignatureOf("APIC"), SignatureOf("GTDT"), SignatureOf("DBG2"),
                                     SignatureOf("SPCR"), SignatureOf("MCFG"), SignatureOf("PPTT")};
constexpr UINT32 COUNTED_TABLE_COUNT = sizeof(COUNTED_TABLES) / sizeof(COUNTED_TABLES[0]);

struct SPECIFICATION {
  const CHAR8* Version;
  UINT32 MandatoryCount;  // of COUNTED_TABLES, from the first
};

// Indexed by Spec: 1 selects version 1.1, whose 8 tables run from XSDT to MCFG and leave out PPTT.
constexpr SPECIFICATION SPECIFICATIONS[] = {{"1.0", 7}, {"1.1", 8}, {"1.2", 9}};
// Stops the build when a table is added to the list but the last version's count is not raised.
static_assert(SPECIFICATIONS[2].MandatoryCount == COUNTED_TABLE_COUNT);

constinit UINT32 gInstances[COUNTED_TABLE_COUNT] = {};

}  // namespace

void ResetMandatoryTableCounts() {
  for (UINT32& Count : gInstances) Count = 0;
}

void CountMandatoryTable(UINT32 Signature) {
  for (UINT32 Index = 0; Index < COUNTED_TABLE_COUNT; ++Index)
    if (COUNTED_TABLES[Index] == Signature) ++gInstances[Index];
}

void ReportMandatoryTables(UINT64 Spec) {
  // Also keeps the all-ones value that CommandAcpiView stores for unreadable -r text from indexing
  // the array.
  if (Spec >= sizeof(SPECIFICATIONS) / sizeof(SPECIFICATIONS[0])) return;
  const SPECIFICATION& Specification = SPECIFICATIONS[Spec];
  BOOLEAN AllInstalled = TRUE;
  for (UINT32 Index = 0; Index < Specification.MandatoryCount; ++Index) {
    if (gInstances[Index] != 0) continue;
    AllInstalled = FALSE;
    CountError();
    ViewPrint("\nERROR: SBBR v%a: Mandatory %c%c%c%c table is missing", Specification.Version,
              SIGNATURE_CHARS(COUNTED_TABLES[Index]));
  }
  if (AllInstalled) ViewPrint("\nINFO: SBBR v%a: All mandatory ACPI tables are installed", Specification.Version);
  ViewPrint("\n");
}
