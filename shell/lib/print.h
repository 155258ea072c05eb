// Printing to the shell's current standard output (a file, a pipe or a
// variable when redirected) with the colour mark-up, whose attributes go to the
// console: "%H" white, "%E" yellow, "%B" light blue, "%V" light green, each over
// the current background, and "%N" the attribute in force when the call began.
// A "^" directly before a "%", in the format or in a value, prints that "%" as
// it is, without the "^".
#pragma once

#include "platform/runtime/var_args.h"
#include "platform/uefi/base.h"

// Bytes of each of the two work buffers of one print call; longer output is cut.
constexpr UINTN PRINT_WORK_BUFFER_SIZE = 16000;

// Writes String unformatted, with no mark-up handling.
EFI_STATUS PrintText(const CHAR16* String);

// Formats (see formatter.h) and prints; with Column and Row both other than -1
// the cursor is moved there first. The result is that of the last write.
EFI_STATUS PrintAt(INTN Column, INTN Row, const CHAR16* Format, ...);
EFI_STATUS PrintAtV(INTN Column, INTN Row, const CHAR16* Format, VA_LIST Marker);

// As PrintAt at the cursor, with an ASCII format, which is widened first:
// formats kept in an image as ASCII take half the room of UCS-2 ones. The
// format is cut after PRINT_ASCII_FORMAT_LENGTH characters.
constexpr UINTN PRINT_ASCII_FORMAT_LENGTH = 255;
EFI_STATUS PrintAscii(const CHAR8* Format, ...);

// As PrintAt, with the format taken from the HII package HiiHandle in the best
// language for Language (nullptr: no preference). EFI_OUT_OF_RESOURCES when
// the string cannot be copied out of the package, EFI_DEVICE_ERROR when it
// is missing; then nothing is printed. StringId is an EFI_STRING_ID
// passed at full width: the last named parameter before "..." must not be one
// that undergoes argument promotion.
EFI_STATUS PrintMessageAt(INTN Column, INTN Row, const CHAR8* Language, EFI_HII_HANDLE HiiHandle, UINTN StringId, ...);

