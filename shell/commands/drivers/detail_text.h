// Building the detail text of one protocol instance from the formats of the
// protocol-name package; the detail functions look at interfaces with
// PeekProtocol, which this header brings along.
#pragma once

#include "platform/runtime/firmware.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/str16.h"
#include "platform/runtime/var_args.h"
#include "platform/uefi/base.h"
#include "shell/lib/protocol_peek.h"

// A text under construction. Any failure (a format the package lacks, memory
// running out) drops the whole text: a detail is shown whole or not at all.
class DETAIL_TEXT {
 public:
  // Appends package string Format (an EFI_STRING_ID passed at full width, as
  // the last named parameter before "..." must be), formatted with the
  // arguments.
  void Add(UINTN Format, ...);
  // Appends Literal formatted with the arguments (for texts no package holds).
  void AddLiteral(const CHAR16* Literal, ...);
  // Appends the hexadecimal dump of Size bytes.
  void AddHexDump(UINTN Size, const VOID* Bytes);
  bool Failed() const { return Failed_; }
  // The text, or nullptr when it failed or is empty; the caller frees it.
  CHAR16* Release();

 private:
  void AddV(const CHAR16* Format, VA_LIST Marker);
  POOL_PTR<CHAR16> Text_;
  bool Failed_ = false;
};
