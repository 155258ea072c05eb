// The shell protocol's GUID names: the protocol names the handle commands
// know, and the names applications register.
#pragma once

#include "platform/uefi/base.h"

// EFI_INVALID_PARAMETER for nullptr arguments or an empty name,
// EFI_ACCESS_DENIED when the GUID already has a name.
EFI_STATUS EFIAPI ShellRegisterGuidName(const EFI_GUID* Guid, const CHAR16* GuidName);
// The name stays the shell's (valid until the next prompt). EFI_NOT_FOUND when
// the GUID has no name.
EFI_STATUS EFIAPI ShellGetGuidName(const EFI_GUID* Guid, const CHAR16** GuidName);
// The GUID of a name, compared case-insensitively. EFI_NOT_FOUND when none.
EFI_STATUS EFIAPI ShellGetGuidFromName(const CHAR16* GuidName, EFI_GUID* Guid);

// Frees the registered names, the protocol-name package and the handle
// numbers (shell exit).
void FreeGuidNames();
