// The hexadecimal dump layout: per group of 16 bytes, the offset, the bytes in
// hexadecimal (a "-" after the eighth) and the bytes as characters:
//   "00000010: 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50  *ABCDEFGHIJKLMNOP*"
#pragma once

#include "platform/uefi/base.h"

// Prints DataSize bytes, each line indented by Indent spaces, offsets counting
// from Offset. Characters 32 to 126 show as themselves, others as ".".
EFI_STATUS HexDump(UINTN Indent, UINTN Offset, UINTN DataSize, const VOID* UserData);

// The same lines (indent 4, offsets from 0, characters 32 to 122 shown) added
// to String. Takes String (nullptr allowed) and returns the extended string,
// or nullptr when memory runs out, in which case String has been freed.
CHAR16* HexDumpToString(CHAR16* String, UINTN DataSize, const VOID* UserData);
