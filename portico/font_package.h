// The simple-font package Portico registers for its run: glyphs of the Hebrew
// letters alef to zayin, which the console fonts of many platforms lack.
#pragma once

#include "platform/uefi/protocols/hii.h"

// Registers the package list; the caller removes it with RemoveFontPackage.
EFI_STATUS AddFontPackage(EFI_HII_HANDLE* Handle);
void RemoveFontPackage(EFI_HII_HANDLE Handle);
