// The help page a tool carries in the string package of its own image.
#pragma once

#include "platform/uefi/base.h"

// Loads the image at Path without starting it, registers its package list for
// as long as the strings are read, tries each string as a page of Command,
// and unloads the image and removes all it registered again.
EFI_STATUS HelpFromImage(const CHAR16* Path, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText);
