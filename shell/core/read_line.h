// Reading a text file line by line, whichever of the two encodings it uses:
// UCS-2 with the byte-order mark 0xFEFF, or ASCII.
#pragma once

#include "platform/uefi/protocols/simple_file_system.h"

// Reads the line at File's position into Buffer (*Size bytes) without its line
// feed and trailing carriage returns. At position 0 the byte-order mark decides
// *Ascii. When the line does not fit, *Size receives the bytes it needs and the
// result is EFI_BUFFER_TOO_SMALL with the position back at the line's start;
// with Truncate the line is cut to fit instead and the rest of it skipped.
// EFI_END_OF_FILE when nothing more could be read.
EFI_STATUS ReadLine(EFI_FILE_PROTOCOL* File, CHAR16* Buffer, UINTN* Size, BOOLEAN Truncate, BOOLEAN* Ascii);

// The next line as a new pool string the caller frees; nullptr at the end of
// the file (or when memory runs out, which the caller cannot tell apart: the
// file then simply ends early).
CHAR16* ReturnLine(EFI_FILE_PROTOCOL* File, BOOLEAN* Ascii);

// The whole file, decoded from either encoding, as one pool string the caller
// frees (line ends as they are, the byte-order mark dropped); nullptr when out
// of memory or when the file cannot be read. It is read in large blocks: a
// long script loads without a read per character. *Length, when asked for,
// receives the characters decoded: fewer before the terminator means the
// file holds a NUL.
CHAR16* ReadWholeText(EFI_FILE_PROTOCOL* File, UINTN* Length = nullptr);
