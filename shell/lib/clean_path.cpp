#include "shell/lib/clean_path.h"

namespace {

bool IsSeparator(CHAR16 Char) { return Char == u'\\' || Char == u'/'; }

bool IsElement(const CHAR16* Start, UINTN Length, const CHAR16* Text) {
  UINTN I = 0;
  for (; I < Length; ++I) {
    if (Text[I] != Start[I]) return false;
  }
  return Text[I] == 0;
}

}  // namespace

void CleanPath(CHAR16* Path) {
  if (Path == nullptr) return;
  CHAR16* Read = Path;
  CHAR16* Write = Path;
  // The mapping name, up to its first ":", is copied as it is and is the floor
  // that ".." cannot pass.
  for (const CHAR16* Scan = Path; *Scan != 0 && !IsSeparator(*Scan); ++Scan) {
    if (*Scan == u':') {
      while (Read <= Scan) *Write++ = *Read++;
      break;
    }
  }
  const bool HasMapping = Write != Path;
  const bool Rooted = IsSeparator(*Read);
  if (Rooted) {
    *Write++ = u'\\';
    while (IsSeparator(*Read)) ++Read;
  }
  CHAR16* const Floor = Write;
  // Everything before Kept is unresolvable ".." of a relative path.
  CHAR16* Kept = Floor;
  bool TrailingSeparator = false;
  while (*Read != 0) {
    const CHAR16* Start = Read;
    while (*Read != 0 && !IsSeparator(*Read)) ++Read;
    const UINTN Length = static_cast<UINTN>(Read - Start);
    TrailingSeparator = *Read != 0;
    while (IsSeparator(*Read)) ++Read;
    if (IsElement(Start, Length, u".")) {
      TrailingSeparator = true;
      continue;
    }
    const bool Parent = IsElement(Start, Length, u"..");
    if (Parent) {
      TrailingSeparator = true;
      if (Write > Kept) {
        while (Write > Kept && Write[-1] != u'\\') --Write;
        if (Write > Kept) --Write;
        continue;
      }
      if (HasMapping || Rooted) continue;
    }
    if (Write != Floor) *Write++ = u'\\';
    for (UINTN I = 0; I < Length; ++I) *Write++ = Start[I];
    if (Parent) Kept = Write;
  }
  // Only where clean-up made room: a kept "..", as in "..\..", gets no
  // separator it did not have, which would write past the terminator.
  if (TrailingSeparator && Write > Floor && Write < Read) *Write++ = u'\\';
  *Write = 0;
}
