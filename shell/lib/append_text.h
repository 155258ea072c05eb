// A string that grows as text is appended, for commands that build output
// piece by piece.
#pragma once

#include "platform/uefi/base.h"

// Appends at most Count characters of Source (0: all of it) to *String and
// returns the string. With Size (bytes of the buffer; callers start with
// nullptr and 0) the buffer grows as needed, by at least 4 x Count bytes, and
// *Size follows. Without Size a new buffer for just Source is started and
// *String is not freed. A nullptr Source changes nothing. Out of memory: the
// old string is freed, *String and *Size become nullptr and 0, nullptr is
// returned.
CHAR16* AppendText(CHAR16** String, UINTN* Size, const CHAR16* Source, UINTN Count);
