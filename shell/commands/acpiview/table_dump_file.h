// -d: the selected tables written to files in the current directory, named
// after the -s value as typed and numbered from 0000.
#pragma once

#include "platform/uefi/base.h"

// Whether a file can be made in the current directory: ".\<name>0000.tmp" is
// created and deleted again. Reports the failure itself.
BOOLEAN CanWriteCurrentDirectory(const CHAR16* SelectedName);

// Writes the table's bytes to the next file ".\<name>NNNN.bin". A file of that
// name is replaced whole: an older, longer one leaves no tail behind.
void DumpTableToFile(const UINT8* Table, UINT32 Length);
