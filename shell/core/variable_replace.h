// Rewriting a UEFI variable without losing its old value when the write fails.
#pragma once

#include "platform/uefi/system_table.h"

// The attributes of a shell variable (environment or alias): boot-service
// access only, and kept across resets unless Volatile.
constexpr UINT32 ShellVariableAttributes(BOOLEAN Volatile) {
  return Volatile ? EFI_VARIABLE_BOOTSERVICE_ACCESS : EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;
}

// Writes (Name, Guid) with Attributes and Data. When the variable exists with
// other attributes it has to be deleted first (UEFI 2.10, 8.2: a write cannot
// change them); if the new write then fails, the old data is written back.
// With the same attributes the firmware replaces the data in one step.
EFI_STATUS ReplaceVariable(const CHAR16* Name, const EFI_GUID* Guid, UINT32 Attributes, UINTN DataSize,
                           const VOID* Data);
