// The formatter behind every print and string-building operation: "%" then
// flags ("-" "+" " " "," "0"), a width (digits or "*"), a precision ("." then
// digits or "*"), a size ("l" or "L" for 64-bit numbers) and a conversion:
//   d u x X p   numbers (hexadecimal digits always upper case; "X" zero-fills)
//   s S a c     UCS-2 string, ASCII string, one character
//   g t r       EFI_GUID*, EFI_TIME*, EFI_STATUS
// Any other conversion character, "%" included, prints itself; a "%" that ends
// the format prints as "%". "*" takes a UINTN argument. A line feed in the
// format prints as carriage return and line feed.
#pragma once

#include "platform/runtime/var_args.h"
#include "platform/uefi/base.h"

// Writes at most BufferSize bytes into Buffer, the terminator included: output
// that does not fit is cut, and the cut text is still terminated. Buffer may be
// nullptr (with any size) to measure. Returns the number of characters of the
// whole output, cut or not, without the terminator.
UINTN FormatTextV(CHAR16* Buffer, UINTN BufferSize, const CHAR16* Format, VA_LIST Marker);
// The same with an ASCII format, for texts an image keeps narrow.
UINTN FormatTextV(CHAR16* Buffer, UINTN BufferSize, const CHAR8* Format, VA_LIST Marker);
UINTN FormatText(CHAR16* Buffer, UINTN BufferSize, const CHAR16* Format, ...);
