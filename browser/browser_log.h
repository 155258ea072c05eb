// Lines the browser writes on the firmware's standard error: what it could not
// read or show and why, so that a broken form set is a clear message rather
// than a silent empty page. Each line starts with "Browser: ".
#pragma once

#include "platform/runtime/str16.h"

class LOG_LINE {
 public:
  LOG_LINE() = default;
  LOG_LINE(const LOG_LINE&) = delete;
  LOG_LINE& operator=(const LOG_LINE&) = delete;
  // Writes the line.
  ~LOG_LINE();

  LOG_LINE& Text(const CHAR16* Text);
  LOG_LINE& Hex(UINT64 Value);  // 0x..., upper case
  LOG_LINE& Guid(const EFI_GUID& Guid);

 private:
  STRING_BUILDER Line_;
  bool Fits_ = true;
};
