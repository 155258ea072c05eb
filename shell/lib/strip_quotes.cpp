/*
 * Strips quotes in place within a fresh duplicate; the result never grows, so Write cannot
 * overtake Read.
 */
#include "shell/lib/strip_quotes.h"

#include "platform/runtime/str16.h"

EFI_STATUS StripQuotes(const CHAR16* Text, CHAR16** Copy) {
  if (Text == nullptr || Copy == nullptr) return EFI_INVALID_PARAMETER;
  CHAR16* Result = StrDup(Text);
  if (Result == nullptr) return EFI_OUT_OF_RESOURCES;
  CHAR16* Write = Result;
  for (const CHAR16* Read = Result; *Read != 0;) {
    if (*Read == u'"') {
      ++Read;
      // A quote that ends the text has no following character to copy.
      if (*Read == 0) break;
    }
    *Write++ = *Read++;
  }
  *Write = 0;
  *Copy = Result;
  return EFI_SUCCESS;
}
