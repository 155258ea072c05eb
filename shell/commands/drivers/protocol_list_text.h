// The text that lists the protocols of one handle, as dh shows it.
#pragma once

#include "platform/uefi/base.h"

// Each protocol's name (highlighted) or its GUID, with the interface address
// when Verbose and the protocol's detail when Details (in parentheses, or
// after Separator when Verbose), separated by Separator and ending with one.
// A new string the caller frees; nullptr when the handle's protocols cannot
// be read (it is gone) or memory runs out.
CHAR16* BuildProtocolListText(EFI_HANDLE Handle, const CHAR8* Language, const CHAR16* Separator, BOOLEAN Verbose,
                              BOOLEAN Details);
