#include "shell/lib/name_compare.h"

#include "platform/runtime/str16.h"
#include "platform/uefi/protocols/unicode_collation.h"
#include "shell/lib/library_state.h"

INTN CompareNames(const CHAR16* Left, const CHAR16* Right) {
  // Before the collation protocol is located (or on a firmware without one)
  // the ASCII folding is the best available answer.
  if (gUnicodeCollation == nullptr) return StrAsciiICmp(Left, Right);
  return gUnicodeCollation->StriColl(gUnicodeCollation, Left, Right);
}
