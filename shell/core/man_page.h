// Help pages in man form: a title line ".TH name section "brief"", then
// sections each opened by ".SH NAME"; lines starting with "#" are comments.
// One text may hold several pages; the next ".TH" ends a page.
#pragma once

#include "platform/uefi/base.h"

// Finds the page whose title names Command (after its last "\", "/" or ":",
// compared without regard to case) and returns the bodies of the Sections
// (a comma-separated list of names, nullptr for all) as a new pool string, each
// line ended by "\r\n". EFI_NOT_FOUND when the page or every section is missing.
EFI_STATUS ExtractManPage(const CHAR16* Text, const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText);
