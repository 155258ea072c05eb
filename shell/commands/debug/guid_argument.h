// The -guid value of dmpstore and setvar: the registry form of a GUID
// (8-4-4-4-12 hexadecimal digits, no braces, nothing after), or a name the
// shell knows for one.
#pragma once

#include "platform/uefi/base.h"

BOOLEAN ParseGuidArgument(const CHAR16* Text, EFI_GUID* Guid);
