/*
 * Fills an array with the addresses of the configuration tables that dmem lists.
 * FindConfigurationTables compares each entry of the system table with the GUIDs in ROW_GUIDS and
 * stores the table's address at the index of the matching row.
 */
#include "shell/commands/debug/configuration_table_rows.h"

#include "platform/uefi/configuration_tables.h"

namespace {

// Ties a GUID to the row it fills. Several GUIDs may name the same row, and Row is used directly
// as an array index.
struct ROW_GUID {
  CONFIGURATION_TABLE_ROW Row;
  const EFI_GUID* Guid;
};

// The SAL, memory-range-capsule and conformance-profile rows have no GUID
// bound: no platform this shell runs on installs those tables, so they show 0.
constexpr ROW_GUID ROW_GUIDS[] = {
    {ROW_ACPI, &ACPI_TABLE_GUID},
    {ROW_ACPI_20, &EFI_ACPI_20_TABLE_GUID},
    {ROW_MPS, &MPS_TABLE_GUID},
    {ROW_SMBIOS, &SMBIOS_TABLE_GUID},
    {ROW_SMBIOS, &SMBIOS3_TABLE_GUID},
    {ROW_DTB, &EFI_DTB_TABLE_GUID},
    {ROW_MEMORY_ATTRIBUTES, &EFI_MEMORY_ATTRIBUTES_TABLE_GUID},
    {ROW_RT_PROPERTIES, &EFI_RT_PROPERTIES_TABLE_GUID},
    {ROW_SYSTEM_RESOURCE, &EFI_SYSTEM_RESOURCE_TABLE_GUID},
    {ROW_DEBUG_IMAGE_INFO, &EFI_DEBUG_IMAGE_INFO_TABLE_GUID},
    {ROW_IMAGE_EXECUTION_INFO, &EFI_IMAGE_EXECUTION_INFO_TABLE_GUID},
    {ROW_JSON_CONFIG_DATA, &EFI_JSON_CONFIG_DATA_TABLE_GUID},
    {ROW_JSON_CAPSULE_DATA, &EFI_JSON_CAPSULE_DATA_TABLE_GUID},
    {ROW_JSON_CAPSULE_RESULTS, &EFI_JSON_CAPSULE_RESULT_TABLE_GUID},
    {ROW_HII_DATABASE_EXPORT, &EFI_HII_DATABASE_EXPORT_BUFFER_GUID},
};

}  // namespace

void FindConfigurationTables(const EFI_SYSTEM_TABLE& System, UINT64 (&Rows)[CONFIGURATION_TABLE_ROW_COUNT]) {
  // Cleared before the null check, so callers may pass an uninitialized array and still read every
  // row.
  for (UINT64& Row : Rows) Row = 0;
  if (System.ConfigurationTable == nullptr) return;
  for (UINTN I = 0; I < System.NumberOfTableEntries; ++I) {
    const EFI_CONFIGURATION_TABLE& Entry = System.ConfigurationTable[I];
    for (const ROW_GUID& Known : ROW_GUIDS) {
      if (Entry.VendorGuid == *Known.Guid) {
        Rows[Known.Row] = reinterpret_cast<UINT64>(Entry.VendorTable);
      }
    }
  }
}
