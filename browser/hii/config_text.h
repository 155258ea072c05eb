// Configuration strings (UEFI 2.10, 35.2.1), the text in which the browser and
// the drivers exchange settings:
//
//   GUID=<32 hex>&NAME=<4 hex per character>&PATH=<hex per device-path byte>
//   then block elements   &OFFSET=<hex>&WIDTH=<hex>[&VALUE=<2 x WIDTH hex>]
//   or name/value pairs   &<name>[=<hex>]
//
// A VALUE is the block's bytes read as a little-endian number and written most
// significant digit first. Hex is written in lower case and read in either.
// Every reader checks what it is given: an odd or non-hex digit, a missing or
// repeated field or a VALUE of the wrong length is EFI_INVALID_PARAMETER, with
// *Error pointing at the field at fault.
#pragma once

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/device_path.h"

struct CONFIG_HEADER {
  EFI_GUID Guid = {};
  CHAR16* Name = nullptr;                    // pool; empty when NAME= carries no characters
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;  // pool, a well-formed path
  UINTN PathSize = 0;
  const CHAR16* End = nullptr;  // the character after the header: '&' or the NUL

  CONFIG_HEADER() = default;
  CONFIG_HEADER(const CONFIG_HEADER&) = delete;
  CONFIG_HEADER& operator=(const CONFIG_HEADER&) = delete;
  ~CONFIG_HEADER();
};

// Reads the header at Text, which must start with "GUID=".
EFI_STATUS ParseConfigHeader(const CHAR16* Text, CONFIG_HEADER* Header, const CHAR16** Error);

// Whether Text starts a header ("GUID=").
bool IsConfigHeaderStart(const CHAR16* Text);
// Where the next header after the one at Text begins ("&GUID="), or the NUL.
const CHAR16* NextConfigSection(const CHAR16* Text);

// One block element at Text, which points at its '&'. WithValue: a response,
// whose elements carry VALUE; otherwise a request, whose elements must not.
struct CONFIG_ELEMENT {
  UINTN Offset;
  UINTN Width;
  const CHAR16* Value;  // the VALUE digits (2 x Width of them), responses only
  const CHAR16* End;    // after the element: '&' or the NUL
};
EFI_STATUS ParseBlockElement(const CHAR16* Text, bool WithValue, CONFIG_ELEMENT* Element, const CHAR16** Error);
// Whether the text at Text is a block element ("&OFFSET=").
bool IsBlockElementStart(const CHAR16* Text);

// The number of hex digits at Text up to the end of its field ('&' or the
// NUL); -1 when something else comes first.
INTN ConfigHexRun(const CHAR16* Text);
// Writes the 2 x Width digits at Digits into Bytes, least significant byte first.
void DecodeConfigValue(const CHAR16* Digits, UINTN Width, UINT8* Bytes);
// Hex digits of a number at Text up to '&' or the NUL: at least one, at most 16
// significant. False otherwise; *End is where the digits stopped.
bool ParseConfigNumber(const CHAR16* Text, UINT64* Value, const CHAR16** End);

// Writers; false when memory ran out.
[[nodiscard]] bool AppendConfigHeader(STRING_BUILDER& Text, const EFI_GUID& Guid, const CHAR16* Name,
                                      const EFI_DEVICE_PATH_PROTOCOL* Path);
// Lower-case hex without leading zeros (at least one digit).
[[nodiscard]] bool AppendConfigNumber(STRING_BUILDER& Text, UINT64 Value);
// 2 x Width digits, the last byte first.
[[nodiscard]] bool AppendConfigValue(STRING_BUILDER& Text, const UINT8* Bytes, UINTN Width);
// "&OFFSET=<offset>&WIDTH=<width>", and "&VALUE=<value>" when Bytes is given.
[[nodiscard]] bool AppendBlockElement(STRING_BUILDER& Text, UINTN Offset, UINTN Width, const UINT8* Bytes);
