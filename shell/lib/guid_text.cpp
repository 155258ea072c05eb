/*
 * Converts typed text to a GUID, leaving the caller's GUID untouched when parsing fails.
 */
#include "shell/lib/guid_text.h"

#include "devpath/text_scanner.h"

EFI_STATUS TextToGuid(const CHAR16* Text, EFI_GUID* Guid) {
  if (Text == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  EFI_GUID Parsed;
  if (!ParseGuid(CHAR16_VIEW(Text), &Parsed)) return EFI_UNSUPPORTED;
  *Guid = Parsed;
  return EFI_SUCCESS;
}
