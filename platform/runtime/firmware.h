// The firmware pointers an image keeps for its whole run, set once at entry.
#pragma once

#include "platform/uefi/system_table.h"

extern EFI_HANDLE gImageHandle;
extern EFI_SYSTEM_TABLE* gST;
extern EFI_BOOT_SERVICES* gBS;
extern EFI_RUNTIME_SERVICES* gRT;

void BindFirmware(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
