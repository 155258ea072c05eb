// The value of -opt, read left to right: numbers and texts separated by
// blanks (spaces).
#pragma once

#include "platform/uefi/base.h"

class OPT_TEXT {
 public:
  explicit OPT_TEXT(const CHAR16* Text) : At_(Text) {}

  const CHAR16* Rest() const { return At_; }
  void SkipBlanks();
  bool RestHasBlank() const;
  // The number that runs up to the next blank or the end, hexadecimal when
  // ForceHex or when its digits say so, at most Limit, and followed by a
  // blank when FollowedByBlank. On success the text moves past the number
  // and the blanks after it; on failure it stays.
  bool ReadNumber(BOOLEAN ForceHex, UINT64 Limit, bool FollowedByBlank, UINT64* Value);

 private:
  const CHAR16* At_;
};
