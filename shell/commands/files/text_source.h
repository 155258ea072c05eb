// The whole of a text file or stream, read through the shell protocol and
// split into lines, for commands that scan standard-format output.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/shell.h"

class TEXT_SOURCE {
 public:
  // Reads Handle from its position to the end: UCS-2 after a byte-order mark,
  // else ASCII. EFI_OUT_OF_RESOURCES, or the read failure.
  EFI_STATUS Load(SHELL_FILE_HANDLE Handle);
  // The next line without its CR LF (valid until the next call), or nullptr at
  // the end.
  const CHAR16* NextLine();

 private:
  POOL_PTR<CHAR16> Text_;
  UINTN Length_ = 0;
  UINTN Position_ = 0;
};
