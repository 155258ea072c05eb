// BGRT: where the boot logo is and where it was drawn.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"

namespace {

// Prints the BGRT as one flat list of fields, the standard header and then the 20 bytes from
// offset 36 up to 56; the image address is shown as a number and the image behind it is not read.
constexpr ACPI_FIELD_DESCRIPTOR BGRT_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Version", 2, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Status", 1, 38, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Image Type", 1, 39, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Image Address", 8, 40, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Image Offset X", 4, 48, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Image Offset Y", 4, 52, "%u", nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

void ParseAcpiBgrt(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  // No field is captured for later use, so an untraced call has nothing to do.
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "BGRT", Table, Length, BGRT_FIELDS);
}
