// The configuration tables dmem's decode of the system table shows, one row
// each, in the order of its rows.
#pragma once

#include "platform/uefi/system_table.h"

enum CONFIGURATION_TABLE_ROW : UINTN {
  ROW_SAL_SYSTEM,
  ROW_ACPI,
  ROW_ACPI_20,
  ROW_MPS,
  ROW_SMBIOS,
  ROW_DTB,
  ROW_MEMORY_ATTRIBUTES,
  ROW_RT_PROPERTIES,
  ROW_SYSTEM_RESOURCE,
  ROW_DEBUG_IMAGE_INFO,
  ROW_IMAGE_EXECUTION_INFO,
  ROW_JSON_CONFIG_DATA,
  ROW_JSON_CAPSULE_DATA,
  ROW_JSON_CAPSULE_RESULTS,
  ROW_MEMORY_RANGE_CAPSULE,
  ROW_HII_DATABASE_EXPORT,
  ROW_CONFORMANCE_PROFILE,
  CONFIGURATION_TABLE_ROW_COUNT
};

// The address of each row's table, 0 for one the system table lacks. One scan
// of the table: when two entries fit a row (the two SMBIOS entry points), the
// later one is shown.
void FindConfigurationTables(const EFI_SYSTEM_TABLE& System, UINT64 (&Rows)[CONFIGURATION_TABLE_ROW_COUNT]);
