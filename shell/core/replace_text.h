// The search-and-replace behind variable and script substitution.
#pragma once

#include "platform/uefi/base.h"

// Writes Source into Destination (DestinationSize bytes) with every occurrence
// of Search (case-sensitive) replaced by Replacement, inserted unchanged. With
// HonourEscape an occurrence directly after "^" is kept. Source may be
// Destination. EFI_BUFFER_TOO_SMALL when the result does not fit; Destination
// then holds a cut, terminated prefix and the caller must retry or fail.
EFI_STATUS ReplaceText(const CHAR16* Source, CHAR16* Destination, UINTN DestinationSize, const CHAR16* Search,
                       const CHAR16* Replacement, BOOLEAN HonourEscape);
