// Help pages of commands and tools: from the command libraries' strings, from
// ".man" files, or from the strings a tool's own image carries.
#pragma once

#include "platform/uefi/base.h"

// The Sections (comma-separated names, nullptr for all) of Command's page as a
// new pool string the caller frees. EFI_NOT_FOUND when there is no such page.
EFI_STATUS EFIAPI GetHelpText(const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText);

// The page of Command from ManFileName's sources, in order: the registered
// command's own string, ManFileName.man along the search path or beside the
// shell image, then ManFileName.efi's own strings.
EFI_STATUS FindHelpPage(const CHAR16* ManFileName, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText);
