// Where the viewer may read: firmware keeps ACPI tables in ACPI reclaim and
// ACPI NVS memory (UEFI 2.10, 2.3.6), which its memory map describes. A
// pointer that leads elsewhere (a garbage entry, a stale address) is reported
// and not followed, so that a broken table cannot make the viewer read
// memory that holds no table, or that does not exist.
#pragma once

#include "platform/uefi/base.h"

// Takes the memory map for one run: the firmware's failure, or
// EFI_OUT_OF_RESOURCES.
EFI_STATUS LoadTableMemoryMap();
void FreeTableMemoryMap();

// The bytes from Address to the end of the run of ACPI memory that holds it;
// 0 when Address is not in ACPI memory, or no map is loaded.
UINT64 TableBytesAt(const VOID* Address);
