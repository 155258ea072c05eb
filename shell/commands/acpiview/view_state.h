// What one run of acpiview was asked for and what it has found so far. The
// settings are fixed before the walk starts; the counters and the indent grow
// as the parsers go. Both are reset at the start of every run.
#pragma once

#include "platform/uefi/base.h"

enum VIEW_MODE : UINT32 {
  VIEW_ALL = 0,       // every table, field by field
  VIEW_SELECTED = 1,  // -s: the tables of one signature
  VIEW_LIST = 2,      // -l: the signatures only
  VIEW_DUMP = 3,      // -s with -d: the selected tables written to files
};

struct ACPI_VIEW_SETTINGS {
  // Offset checks, checksums, field validators and the statistics (-q clears it).
  BOOLEAN ConsistencyChecks = TRUE;
  BOOLEAN Highlight = FALSE;
  VIEW_MODE ViewMode = VIEW_ALL;
  // The -s value as typed: the dump files are named after it.
  const CHAR16* SelectedName = nullptr;
  // Its first four characters, lower-case letters made upper-case, packed
  // little-endian and zero-filled, as a table's signature field holds them.
  UINT32 SelectedSignature = 0;
  BOOLEAN MandatoryCheck = FALSE;
  UINT64 MandatorySpec = 0;
};

struct ACPI_VIEW_STATE {
  ACPI_VIEW_SETTINGS Settings;
  BOOLEAN TableFound;
  UINT32 ErrorCount;
  UINT32 WarningCount;
  UINT32 ListedCount;
  UINT32 DumpCount;
  // Characters of indent of the structure being printed.
  UINT32 Indent;
  // The OEM table ID of the XSDT this run went through, which the FADT must
  // carry too; nullptr until the walk meets one long enough.
  const UINT8* XsdtOemTableId;
};

extern ACPI_VIEW_STATE gAcpiView;

void ResetAcpiView(const ACPI_VIEW_SETTINGS& Settings);

// The signature a -s value selects.
UINT32 SignatureOfName(const CHAR16* Name);

inline void CountError() { ++gAcpiView.ErrorCount; }
inline void CountWarning() { ++gAcpiView.WarningCount; }
inline BOOLEAN ChecksEnabled() { return gAcpiView.Settings.ConsistencyChecks; }
