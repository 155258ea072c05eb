// A table's bytes as a hexadecimal dump, and its checksum verdict.
#pragma once

#include "platform/uefi/base.h"

// "Address", "Length", then 16 bytes a row: offset, bytes ("- " after the
// eighth) and the bytes 0x20-0x7E as characters, others as ".".
void DumpRawBytes(const UINT8* Data, UINT32 Length);
// The 8-bit sum of the bytes must be zero; a failure counts an error.
// Returns TRUE when it is.
BOOLEAN CheckTableChecksum(const UINT8* Data, UINT32 Length);
