// Lays out ACPI tables the way firmware publishes them: a revision-2 RSDP,
// an XSDT made for the tables, and the tables themselves, with the FADT's
// DSDT and FACS pointers aimed at the given ones and every checksum
// recomputed. Plain code over caller memory with no library underneath, so
// that the test driver which plays this firmware's part on U-Boot builds it
// too.
#pragma once

#include "platform/uefi/base.h"

struct ACPI_TABLE_BYTES {
  const UINT8* Data;
  UINT32 Length;
};

// What a table set needs: every table starts with a signature and a 32-bit
// length equal to its size, and is long enough for its header (the FACS for
// its own 64 bytes). An RSDP, XSDT or RSDT among them is dropped: the set
// brings its own. EFI_INVALID_PARAMETER names the first bad table in
// *BadTable.
EFI_STATUS CheckAcpiTables(const ACPI_TABLE_BYTES* Tables, UINTN Count, UINTN* BadTable);

// Bytes the set of Tables takes.
UINT64 AcpiTableSetSize(const ACPI_TABLE_BYTES* Tables, UINTN Count);

// Builds the set into Buffer, which is at its final address, 64-byte aligned
// and AcpiTableSetSize bytes long; the RSDP is at its start. The DSDT and
// the FACS are reached through the FADT; every other table gets an XSDT
// entry, in the order given.
void BuildAcpiTableSet(const ACPI_TABLE_BYTES* Tables, UINTN Count, UINT8* Buffer);
