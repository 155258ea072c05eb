// FACS: the firmware's shared memory with the OS for waking and the global lock.
#include "shell/commands/acpiview/field_parser.h"
#include "shell/commands/acpiview/table_parsers.h"
#include "shell/commands/acpiview/value_printers.h"

namespace {

// Prints the FACS as one flat list of 64 bytes. The list spells out its own signature and length
// rows because this table does not begin with the standard ACPI header. ParseAcpiFacs has the
// usual parser signature, and the FADT parser reaches the FACS parser through the registry with
// the address it found.
constexpr ACPI_FIELD_DESCRIPTOR FACS_FIELDS[] = {
    {"Signature", 4, 0, nullptr, Dump4Chars, nullptr, nullptr, nullptr},
    {"Length", 4, 4, "%u", nullptr, nullptr, nullptr, nullptr},
    {"Hardware Signature", 4, 8, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Firmware Waking Vector", 4, 12, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Global Lock", 4, 16, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Flags", 4, 20, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"X Firmware Waking Vector", 8, 24, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Version", 1, 32, "%d", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 3, 33, "0x%x", DumpUint24, nullptr, nullptr, nullptr},
    {"OSPM Flags", 4, 36, "0x%x", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 40, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 48, "0x%lx", nullptr, nullptr, nullptr, nullptr},
    {"Reserved", 8, 56, "0x%lx", nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

void ParseAcpiFacs(BOOLEAN Trace, const UINT8* Table, UINT32 Length, UINT8) {
  // Nothing is captured from these fields, so an untraced call can return at once.
  if (!Trace) return;
  (void)ParseFields(TRUE, 0, "FACS", Table, Length, FACS_FIELDS);
}
