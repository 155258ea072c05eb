// The record a consistent name is built in: the media type seen so far and the
// character sequence that the device-path nodes append to, alternating between
// base-25 letters and decimal digits so that neighbouring numbers stay apart
// without separators.
#pragma once

#include "platform/runtime/str16.h"

enum class CONSISTENT_MEDIA : UINT8 { OTHER = 0, FLOPPY = 1, HARD_DISK = 2, CD_ROM = 3 };

class CONSISTENT_NAME_TEXT {
 public:
  // Letters mode: base 25 with the digits "a" to "y" (0 is "a", 25 is "ba");
  // digits mode: decimal. The mode flips after every append.
  [[nodiscard]] bool AppendNumber(UINT64 Number);
  // Letters mode: 0-9 become "a"-"j" and a-f (either case) "k"-"p"; digits
  // mode: "0" and "2"-"9" stay, "1" becomes "16", a-f become "10"-"15". Other
  // characters are dropped in both. The mode flips afterwards.
  [[nodiscard]] bool AppendHexText(CHAR16_VIEW Hex);

  CONSISTENT_MEDIA Media = CONSISTENT_MEDIA::OTHER;
  const CHAR16* Text() const { return Sequence_.Text(); }

 private:
  STRING_BUILDER Sequence_;
  bool Letters_ = true;
};
