// The steps every table goes through: the display decision of the view mode,
// the raw dump and checksum, the mandatory-table count and the table's parser.
#pragma once

#include "platform/uefi/base.h"

// Whether the table of Signature is shown; lists it under -l and writes it
// to a file under -d.
BOOLEAN BeginTable(UINT32 Signature, const UINT8* Table, UINT32 Length);

// Processes the table at Table, which a table or the configuration table
// points at: a pointer outside ACPI memory, or a table whose length runs past
// it, is reported (an error) and not read.
void ProcessTable(const UINT8* Table);

// Reads the 32-bit length that the table at Table keeps at LengthOffset, when
// that field and then all Length bytes lie in ACPI memory; otherwise reports
// the pointer or the length (an error) and returns FALSE.
BOOLEAN ReadTableLength(const UINT8* Table, UINT32 LengthOffset, UINT32* Length);
