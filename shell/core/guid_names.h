// Names of GUIDs that applications register through the shell protocol, beside
// the protocol names the handle-information commands know.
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

// A lookup of the names the shell itself knows (the protocol-name table of the
// handle commands); installed by that library, nullptr until then. It answers
// a name the caller does not free, or nullptr.
using KNOWN_GUID_NAME_LOOKUP = const CHAR16* (*)(const EFI_GUID* Guid);
using KNOWN_GUID_LOOKUP = const EFI_GUID* (*)(const CHAR16* Name);
void SetKnownGuidNames(KNOWN_GUID_NAME_LOOKUP NameOf, KNOWN_GUID_LOOKUP GuidOf);

// Frees the registered names (shell exit).
void FreeGuidNames();
