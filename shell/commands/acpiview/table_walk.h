// One run of the viewer over the firmware's tables: from the configuration
// table's ACPI 2.0 entry to the RSDP, whose parser reaches the XSDT and,
// through it, every table; then the -r report and the statistics.
#pragma once

#include "platform/uefi/protocols/shell_status.h"
#include "shell/commands/acpiview/view_state.h"

// SHELL_NOT_FOUND when there is no ACPI 2.0 entry, the RSDP is older than
// revision 2 or unreadable, or no RSDP parser is registered;
// SHELL_OUT_OF_RESOURCES or SHELL_DEVICE_ERROR when the memory map, which
// says where tables may be read, cannot be had; otherwise SHELL_SUCCESS,
// whatever problems the tables have.
SHELL_STATUS ViewAcpiTables(const ACPI_VIEW_SETTINGS& Settings);
