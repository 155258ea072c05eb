// Printing a command's help page (for "-?" and the help command).
#pragma once

#include "platform/uefi/base.h"

// Prints the Sections (nullptr: all) of Command's help page with its trailing
// blank lines removed; WithName puts the command name in front
// ("%H%-14s%N- "). EFI_NOT_FOUND when there is no page or it is empty.
EFI_STATUS PrintCommandHelp(const CHAR16* Command, const CHAR16* Sections, BOOLEAN WithName);
