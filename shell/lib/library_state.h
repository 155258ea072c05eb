// Firmware services and shell protocols that the support library locates once,
// at start-up, for every command library to use.
#pragma once

#include "platform/uefi/base.h"

struct EFI_HII_STRING_PROTOCOL;
struct EFI_HII_DATABASE_PROTOCOL;
struct EFI_HII_FONT_PROTOCOL;
struct EFI_UNICODE_COLLATION_PROTOCOL;
struct EFI_SHELL_PROTOCOL;
struct EFI_SHELL_PARAMETERS_PROTOCOL;

// Located by the library constructor; any of them may be nullptr on a firmware
// that lacks the service (U-Boot has no HII font, for example).
extern EFI_HII_STRING_PROTOCOL* gHiiString;
extern EFI_HII_DATABASE_PROTOCOL* gHiiDatabase;
extern EFI_HII_FONT_PROTOCOL* gHiiFont;
// The collation chosen at start-up for case-insensitive names.
extern EFI_UNICODE_COLLATION_PROTOCOL* gUnicodeCollation;

// Bound by BindCommandLibrary once the shell has installed its protocols.
extern EFI_SHELL_PROTOCOL* gEfiShellProtocol;
extern EFI_SHELL_PARAMETERS_PROTOCOL* gEfiShellParametersProtocol;

// Locates the HII services and the collation that matches "PlatformLang",
// and resets the library's shared state: the registry, the exit request and
// the echo state.
void InitializeShellLibrary();

// Makes sure a collation is chosen: the constructor's, else version 2, else
// version 1. EFI_NOT_FOUND when the firmware has neither.
EFI_STATUS LocateUnicodeCollation();
