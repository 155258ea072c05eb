// MCFG: the PCI Express configuration-space windows, one entry per segment
// and bus range.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"

namespace {

constexpr ACPI_FIELD_DESCRIPTOR MCFG_FIELDS[] = {
    ACPI_PLAIN_HEADER_FIELDS,
    {"Reserved", 8, 36, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

constexpr ACPI_FIELD_DESCRIPTOR CONFIGURATION_SPACE_FIELDS[] = {
    {"Base Address", 8, 0, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"PCI Segment Group No.", 2, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Start Bus No.", 1, 10, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"End Bus No.", 1, 11, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
};

// The last field starts at byte 12 and is 4 bytes long, so an entry takes 12 + 4 = 16 bytes. The
// loop below steps by this value, so it must change together with CONFIGURATION_SPACE_FIELDS.
constexpr UINT32 ENTRY_LENGTH = 16;

}  // namespace

void ParseAcpiMcfg(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  if (!Trace) return;
  // The header fields end at 36 + 8 = 44, where the first entry starts: a table of 76 bytes has
  // entries at 44 and 60. Offset is 64 bits wide so that the last step cannot wrap round below
  // Length.
  for (UINT64 Offset = ParseFields(TRUE, 0, "MCFG", Table, Length, MCFG_FIELDS); Offset < Length;
       Offset += ENTRY_LENGTH) {
    (void)ParseFields(TRUE, 2, "PCI Configuration Space", Table + Offset, Length - Offset, CONFIGURATION_SPACE_FIELDS);
  }
}
