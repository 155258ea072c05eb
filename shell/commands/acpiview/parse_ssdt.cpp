// SSDT: AML, which the viewer does not decode; only its header is shown.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"

namespace {

constexpr ACPI_FIELD_DESCRIPTOR SSDT_FIELDS[] = {ACPI_PLAIN_HEADER_FIELDS};

}  // namespace

void ParseAcpiSsdt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "SSDT", Table, Length, SSDT_FIELDS);
}
