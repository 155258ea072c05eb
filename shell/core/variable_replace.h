// Rewriting a UEFI variable without losing its old value when the write fails.
#pragma once

#include "platform/uefi/base.h"

// Writes (Name, Guid) with Attributes and Data. When the variable exists with
// other attributes it has to be deleted first (UEFI 2.10, 8.2: a write cannot
// change them); if the new write then fails, the old data is written back.
// With the same attributes the firmware replaces the data in one step.
EFI_STATUS ReplaceVariable(const CHAR16* Name, const EFI_GUID* Guid, UINT32 Attributes, UINTN DataSize,
                           const VOID* Data);
