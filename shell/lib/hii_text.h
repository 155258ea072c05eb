// Strings of HII string packages, in the best language the package offers.
#pragma once

#include "platform/uefi/base.h"

// A pool copy of string StringId of the package list HiiHandle, owned by the
// caller; nullptr when it is missing or memory runs out, which *Failure tells
// apart when asked (EFI_NOT_FOUND, EFI_OUT_OF_RESOURCES). The language is the
// best match (RFC 4646 lookup) of Language, then of the PlatformLang variable,
// then the package's first language.
CHAR16* GetHiiString(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID StringId, const CHAR8* Language,
                     EFI_STATUS* Failure = nullptr);
