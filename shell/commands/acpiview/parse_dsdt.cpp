// DSDT: AML, which the viewer does not decode; only its header is shown.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"
#include "shell/commands/acpiview/view_output.h"
#include "shell/commands/acpiview/view_state.h"

namespace {

constexpr ACPI_FIELD_DESCRIPTOR DSDT_FIELDS[] = {ACPI_PLAIN_HEADER_FIELDS};

}  // namespace

void ParseAcpiDsdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8 Revision) {
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "DSDT", Table, Length, DSDT_FIELDS);
  // Revision 1 makes AML integers 32 bits wide.
  if (Revision < 2) {
    CountWarning();
    ViewPrint("WARNING: DSDT Table Revision less than 2. Integer width restricted to 32 bits. Table Revision = %d.\n",
              static_cast<UINT32>(Revision));
  }
}
