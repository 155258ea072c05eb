// The data items of setvar: the text after each "=" and the bytes it stands
// for. Its first characters choose the form:
//   0x... / 0X...  a number of 0 to 16 hexadecimal digits, little-endian, in
//                  1, 2, 4 or 8 bytes for up to 2, 4, 8 or 16 digits
//   H...           hexadecimal bytes, two digits each
//   S...           the text, one byte (the low 8 bits) per character
//   L...           the text as UCS-2, without a terminator
//   P... / --...   a device path in the text form, its end node included
//   anything else  hexadecimal bytes when made only of an even count of hex
//                  digits (the empty text too), else the text as in S
#pragma once

#include "platform/uefi/base.h"

// With Buffer nullptr, or *Size below what the item needs: EFI_BUFFER_TOO_SMALL
// and *Size set to that. EFI_SUCCESS with *Size the bytes written.
// EFI_INVALID_PARAMETER for an item its form rejects (a bad digit, too many or
// an odd count of them, a device path that does not convert),
// EFI_OUT_OF_RESOURCES.
EFI_STATUS ParseDataItem(const CHAR16* Item, UINT8* Buffer, UINTN* Size);

// Whether the item is in the device-path form, whose rejection setvar reports
// with a message of its own.
BOOLEAN IsDevicePathItem(const CHAR16* Item);
